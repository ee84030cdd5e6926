#include "playfield/stage_motion.h"

#include "platform/random.h"
#include "playfield/bubble_kinds.h"
#include "playfield/bubble_pictures.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "shared_state/shared_images.h"

namespace {

constexpr int SpreadPeriod = 300;
constexpr int SwayPeriod = 600;
constexpr int RisersPeriod = 200;
constexpr int RisersFastPeriod = 50;

int PeriodOf(int motion) {
  switch (motion) {
    case MotionSpread: return SpreadPeriod;
    case MotionSway: return SwayPeriod;
    case MotionRisers: return RisersPeriod;
    default: return RisersFastPeriod;
  }
}

// Pushed away from the middle line, and up the harder the deeper it lies.
void Spread() {
  for (Bubble& b : pools.frontBubbles) {
    if (b.active <= 0) continue;
    if (b.x < 300)
      b.vx = b.vx - b.x / 60;
    else
      b.vx = b.vx + 5 - (b.x - 300) / 60;
    b.vy = -(b.y / 80);
  }
}

// Free bubbles are pushed too; they carry the push into their next life.
void Sway() {
  for (Bubble& b : pools.frontBubbles) {
    float d = (600 - b.y) / 3000;
    if (play.motionTimer < 300)
      b.vx = b.vx - d;
    else
      b.vx = b.vx + d;
  }
}

void MakeRiser(int swayOffset) {
  for (Bubble& b : pools.frontBubbles) {
    if (b.active != 0) continue;
    int x = platform::RandomIntBetween(50, 500);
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
      if (periodOver) MakeRiser(50);
      break;
    case MotionRisersFast:
      if (periodOver) MakeRiser(-80);
      break;
  }
}
