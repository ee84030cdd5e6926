#pragma once
#include "playfield/bubble_kinds.h"
#include "playfield/field_object.h"

class Bubble : public FieldObject {
 public:
  // One frame of a front-layer bubble.
  virtual void Update();
  // One frame of a back-layer bubble steering toward a point of the girl.
  virtual void FollowAnchor(float targetX, float targetY);
  virtual void BreedAndGrow();
  // Contact with another bubble of the same pool.
  virtual void BounceOffBubble(Bubble& other);
};

// A bubble of this many hit points is at its full size: this half size, its picture drawn at scale 1.
// Resized, a bubble keeps its hit box this far inside its half size.
constexpr int FullSizeHitPoints = 100;
constexpr int BubbleFullSize = 45;
constexpr int BubbleHitInset = 6;
