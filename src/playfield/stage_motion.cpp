#include "playfield/stage_motion.h"

#include "platform/random.h"
#include "playfield/bubble_kinds.h"
#include "playfield/bubble_pictures.h"
#include "playfield/field_edges.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "shared_state/shared_images.h"

namespace {

constexpr int SpreadPeriod = 300;
constexpr int SwayPeriod = 600;
constexpr int RisersPeriod = 200;
constexpr int RisersFastPeriod = 50;

// Spread pushes a bubble away from the middle line by one for every SpreadPushStep pixels it lies from
// its side wall, and up by one for every SpreadLiftStep pixels it lies below the top.
constexpr float MiddleX = FieldWidth / 2;
constexpr float SpreadPushStep = 60;
constexpr float SpreadMiddlePush = MiddleX / SpreadPushStep;
constexpr float SpreadLiftStep = 80;
// Sway pushes a bubble sideways, right in the first half of its period and left in the second, by one
// for every SwayPushStep pixels it lies above SwayStillY.
constexpr float SwayStillY = 600;
constexpr float SwayPushStep = 3000;
// A riser starts at an x from RiserLeastX to RiserMostX and sways about a point this far to its right.
constexpr int RiserLeastX = 50;
constexpr int RiserMostX = 500;
constexpr int RisersSwayOffset = 50;
constexpr int RisersFastSwayOffset = -80;

int PeriodOf(int motion) {
  switch (motion) {
    case MotionSpread: return SpreadPeriod;
    case MotionSway: return SwayPeriod;
    case MotionRisers: return RisersPeriod;
    default: return RisersFastPeriod;
  }
}

void Spread() {
  for (Bubble& b : pools.frontBubbles) {
    if (b.active <= 0) continue;
    if (b.x < MiddleX)
      b.vx = b.vx - b.x / SpreadPushStep;
    else
      b.vx = b.vx + SpreadMiddlePush - (b.x - MiddleX) / SpreadPushStep;
    b.vy = -(b.y / SpreadLiftStep);
  }
}

// Free bubbles are pushed too; they carry the push into their next life.
void Sway() {
  for (Bubble& b : pools.frontBubbles) {
    float d = (SwayStillY - b.y) / SwayPushStep;
    if (play.motionTimer < SwayPeriod / 2)
      b.vx = b.vx - d;
    else
      b.vx = b.vx + d;
  }
}

void MakeRiser(int swayOffset) {
  for (Bubble& b : pools.frontBubbles) {
    if (b.active != 0) continue;
    int x = platform::RandomIntBetween(RiserLeastX, RiserMostX);
    FieldValues values = RisingBubbleStart;
    values.x = static_cast<float>(x);
    b.Init(values);
    b.anchorX = x + swayOffset;
    b.image = sharedImages.bubbleImages[Bubble1Picture];
    return;
  }
}

}  // namespace

void ApplyStageMotion() {
  int motion = play.stageMotion;
  if (motion < MotionSpread || motion > MotionRisersFast) return;
  play.motionTimer -= 1;
  bool periodOver = play.motionTimer <= 0;
  if (periodOver) play.motionTimer = PeriodOf(motion);
  switch (motion) {
    case MotionSpread:
      if (periodOver) Spread();
      break;
    case MotionSway: Sway(); break;
    case MotionRisers:
      if (periodOver) MakeRiser(RisersSwayOffset);
      break;
    case MotionRisersFast:
      if (periodOver) MakeRiser(RisersFastSwayOffset);
      break;
  }
}
