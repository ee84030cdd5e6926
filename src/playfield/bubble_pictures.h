#pragma once
#include "playfield/bubble_kinds.h"

// Indices into sharedImages.bubbleImages, in the order start-up loads them.
constexpr int Bubble1Picture = 0;
constexpr int Bubble2Picture = 1;
constexpr int Bubble3Picture = 2;
constexpr int Bubble4Picture = 3;
constexpr int Bubble5Picture = 4;
constexpr int Bubble6Picture = 5;
constexpr int DuckPicture = 6;
constexpr int Bubble8Picture = 7;
constexpr int Bubble9Picture = 8;
constexpr int Bubble11Picture = 9;
constexpr int Bubble12Picture = 10;

// The picture a bubble of this kind shows unless told otherwise.
constexpr int DefaultPicture(int kind) {
  switch (kind) {
    case CatchBubble: return Bubble2Picture;
    case SpeedUpBubble: return Bubble3Picture;
    case SlowDownBubble: return Bubble4Picture;
    case SplitBubble: return Bubble5Picture;
    case FixedBubble: return Bubble9Picture;
    case Duck: return DuckPicture;
    case MultiBallBubble: return Bubble6Picture;
    case ToughBubble: return Bubble11Picture;
    case BreederBubble: return Bubble12Picture;
    case BackBubble: return Bubble9Picture;
    default: return Bubble1Picture;
  }
}
