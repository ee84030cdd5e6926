#pragma once

// Bubble kinds, kept in kind.
constexpr int PlainBubble = 1;
constexpr int CatchBubble = 2;
constexpr int SpeedUpBubble = 3;
constexpr int SlowDownBubble = 4;
constexpr int SplitBubble = 5;
constexpr int FixedBubble = 6;
constexpr int Duck = 7;
constexpr int RisingBubble = 8;
constexpr int MultiBallBubble = 9;
constexpr int ToughBubble = 11;
constexpr int BreederBubble = 12;
constexpr int GrowingBubble = 21;
constexpr int BackBubble = 99;

// animState of a bubble whose pop animation runs.
constexpr int BubblePopping = 99;
