// Stage motions: the count of motionTimer, the spread, the sway and the risers.
#include "playfield/stage_motion.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/headless.h"
#include "playfield/bubble_pictures.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "shared_state/shared_images.h"
#include "test_support.h"

namespace {

// Each test begins from this state: a scripted random source, a known riser picture and the motion
// timer at its start count. The tests show that start count is 180, because 179 calls bring the
// timer down to 1.
class StageMotionTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Risers must end up holding this exact picture object, which the riser test checks by
    // comparing images.
    sharedImages.bubbleImages[Bubble1Picture] = std::make_shared<platform::ImageData>();
    // Only risers draw, and each draw must ask for 50..500. The draws counter lets other tests
    // assert that no draw happened, and nextX lets a test choose the x that a riser gets.
    platform::headless::ScriptRandom([this](int a, int b) {
      ++draws;
      EXPECT_EQ(a, 50);
      EXPECT_EQ(b, 500);
      return nextX;
    });
    play.motionTimer = MotionStartFrames;
  }

  // Front bubbles 0..count-1 in use, the rest free.
  void FillFront(int count) {
    // All 50 slots are rewritten so that no earlier test's state leaks through. Slots below count
    // are active plain bubbles with vx 1 and vy 2; the rest are free.
    for (int i = 0; i < 50; ++i)
      pools.frontBubbles[i].Init({.active = i < count ? 1 : 0,
                                  .kind = PlainBubble,
                                  .vx = 1,
                                  .vy = 2,
                                  .x = 12.0f * i,
                                  .y = 13.0f * i,
                                  .hitPoints = 100});
  }

  int draws = 0;
  int nextX = 77;
};

// MotionNone is what play starts with. After 1000 frames the timer still holds 180, so with no
// motion the count does not run down at all.
TEST_F(StageMotionTest, NoMotionCountsNothingAndTouchesNothing) {
  FillFront(40);
  for (int frame = 0; frame < 1000; ++frame) ApplyStageMotion();
  EXPECT_EQ(play.motionTimer, 180);
  for (const Bubble& b : pools.frontBubbles) {
    EXPECT_EQ(b.vx, 1);
    EXPECT_EQ(b.vy, 2);
  }
  EXPECT_EQ(draws, 0);
}

// The pushes traced from the cases are as follows. Left of x 300 the push on vx is -x/60, so x 120
// gives 1 - 2 = -1. From 300 on it is 5 - (x - 300)/60, so 420 gives 1 + 5 - 2 = 4. The push on vy
// is -(2 + y/80), so y 240 gives 2 - 5 = -3.
TEST_F(StageMotionTest, SpreadPushesActiveBubblesFromTheMiddleOncePerPeriod) {
  play.stageMotion = MotionSpread;
  FillFront(0);
  struct Case {
    int active;
    float x, y, vx, vy;
  } cases[] = {
      {1, 0, 0, 1, 0},        // at the left wall: no push
      {1, 120, 240, -1, -3},  // 1 - 120 / 60
      {1, 299, 80, 1 - 299.0f / 60, -1},
      {1, 300, 605, 6, -7.5625f},  // the middle belongs to the right side
      {1, 420, 160, 4, -2},        // 1 + 5 - 120 / 60
      {2, 600, 400, 1, -5},        // any active value above 0
      {0, 120, 240, 1, 2},         // free: left alone
  };
  for (int i = 0; i < 7; ++i)
    pools.frontBubbles[i].Init({.active = cases[i].active, .vx = 1, .vy = 2, .x = cases[i].x, .y = cases[i].y});

  // Calls 1..179 only count down and leave vx alone. The 180th call fires the push and reloads the
  // period of 300.
  for (int frame = 1; frame < 180; ++frame) ApplyStageMotion();
  EXPECT_EQ(pools.frontBubbles[1].vx, 1);  // nothing before the count runs out
  EXPECT_EQ(play.motionTimer, 1);
  ApplyStageMotion();
  EXPECT_EQ(play.motionTimer, 300);
  for (int i = 0; i < 7; ++i) {
    EXPECT_FLOAT_EQ(pools.frontBubbles[i].vx, cases[i].vx) << i;
    EXPECT_FLOAT_EQ(pools.frontBubbles[i].vy, cases[i].vy) << i;
  }

  // The next push comes a whole period later.
  for (Bubble& b : pools.frontBubbles) b.vx = b.vy = 0;
  for (int frame = 1; frame < 300; ++frame) ApplyStageMotion();
  EXPECT_EQ(pools.frontBubbles[4].vx, 0);
  ApplyStageMotion();
  EXPECT_FLOAT_EQ(pools.frontBubbles[4].vx, 3);
  EXPECT_EQ(play.motionTimer, 300);
  EXPECT_EQ(draws, 0);
}

// The push per frame follows (600 - y)/3000, flipped by the current sign. So y 0 gives 0.2, y 300
// gives 0.1, y 600 gives nothing and y 650 gives -50/3000. Free slots are pushed as well.
TEST_F(StageMotionTest, SwayPushesEveryBubbleEachFrameLeftThenRightOverItsPeriod) {
  play.stageMotion = MotionSway;
  FillFront(30);
  for (int i = 0; i < 4; ++i) pools.frontBubbles[i].vx = 0;
  pools.frontBubbles[0].y = 0;    // 0.2 a frame
  pools.frontBubbles[1].y = 600;  // none
  pools.frontBubbles[2].y = 650;  // slightly the other way
  pools.frontBubbles[45].vx = 0;
  pools.frontBubbles[45].y = 300;  // free, pushed all the same

  // Signs of the top bubble's push, frame by frame: 179 left, 301 right, 299 left, then right again.
  struct Leg {
    int frames, sign;
  } legs[] = {{179, -1}, {301, 1}, {299, -1}, {1, 1}};
  for (const Leg& leg : legs) {
    for (int frame = 0; frame < leg.frames; ++frame) {
      float before = pools.frontBubbles[0].vx;
      float freeBefore = pools.frontBubbles[45].vx;
      float deepBefore = pools.frontBubbles[2].vx;
      ApplyStageMotion();
      // ASSERT stops at the first wrong frame, and the message names that leg and frame.
      ASSERT_NEAR(pools.frontBubbles[0].vx - before, 0.2f * leg.sign, 1e-4) << leg.frames << " " << frame;
      ASSERT_NEAR(pools.frontBubbles[45].vx - freeBefore, 0.1f * leg.sign, 1e-4);
      ASSERT_NEAR(pools.frontBubbles[2].vx - deepBefore, -50.0f / 3000 * leg.sign, 1e-4);
    }
  }
  EXPECT_EQ(pools.frontBubbles[1].vx, 0);
  EXPECT_EQ(play.motionTimer, 600);
  EXPECT_EQ(draws, 0);
}

// After the start count, one draw gives x. The riser takes the lowest free slot, 40, at y 700,
// with anchorX at x plus the motion's offset. The timer then reloads to 200 for slow risers or 50
// for fast ones.
TEST_F(StageMotionTest, RisersFillTheLowestFreeSlotEachPeriod) {
  struct Case {
    int motion, period, swayOffset;
  } cases[] = {{MotionRisers, 200, 50}, {MotionRisersFast, 50, -80}};
  for (const Case& c : cases) {
    play.stageMotion = c.motion;
    play.motionTimer = MotionStartFrames;
    // The loop reuses one fixture, so the pool, the timer and the draw count are reset for each
    // case.
    FillFront(40);
    draws = 0;
    for (int frame = 1; frame < 180; ++frame) ApplyStageMotion();
    EXPECT_EQ(pools.frontBubbles[40].active, 0);
    EXPECT_EQ(draws, 0);

    nextX = 50;
    ApplyStageMotion();
    EXPECT_EQ(play.motionTimer, c.period);
    EXPECT_EQ(draws, 1);
    const Bubble& riser = pools.frontBubbles[40];
    EXPECT_EQ(riser.active, 1);
    EXPECT_EQ(riser.kind, RisingBubble);
    EXPECT_EQ(riser.x, 50);
    EXPECT_EQ(riser.y, 700);
    EXPECT_EQ(riser.vx, 0);
    EXPECT_EQ(riser.vy, 0);
    EXPECT_EQ(riser.halfWidth, 10);
    EXPECT_EQ(riser.hitHalfWidth, 8);
    EXPECT_EQ(riser.hitHalfHeight, 8);
    EXPECT_FLOAT_EQ(riser.scaleX, 0.22f);
    EXPECT_FLOAT_EQ(riser.scaleY, 0.22f);
    EXPECT_FLOAT_EQ(riser.alpha, 0.8f);
    EXPECT_EQ(riser.hitPoints, 22);
    EXPECT_EQ(riser.maxHitPoints, 22);
    EXPECT_EQ(riser.anchorX, 50 + c.swayOffset);  // left of the field for the fast ones
    EXPECT_EQ(riser.swaySpeed, 0);
    EXPECT_EQ(riser.image, sharedImages.bubbleImages[Bubble1Picture]);

    // The next one takes the next free slot a period later, and a slot freed below it after that.
    nextX = 500;
    // Exactly one period later the next riser fills slot 41. With nextX 500 its anchorX is 550 for
    // slow risers and 420 for fast ones.
    for (int frame = 0; frame < c.period; ++frame) ApplyStageMotion();
    EXPECT_EQ(pools.frontBubbles[41].active, 1);
    EXPECT_EQ(pools.frontBubbles[41].anchorX, 500 + c.swayOffset);
    // Freeing slot 5 makes it the lowest free slot, so it is filled before 42.
    pools.frontBubbles[5].active = 0;
    for (int frame = 0; frame < c.period; ++frame) ApplyStageMotion();
    EXPECT_EQ(pools.frontBubbles[5].kind, RisingBubble);
    EXPECT_EQ(pools.frontBubbles[42].active, 0);
    EXPECT_EQ(draws, 3);
  }
}

// The timer still reloads, but no draw is made. This shows that the search for a free slot comes
// before the draw.
TEST_F(StageMotionTest, AFullPoolMakesNoRiserAndDrawsNothing) {
  for (int motion : {MotionRisers, MotionRisersFast}) {
    play.stageMotion = motion;
    play.motionTimer = 1;
    FillFront(50);
    ApplyStageMotion();
    EXPECT_EQ(play.motionTimer, motion == MotionRisers ? 200 : 50);
    EXPECT_EQ(draws, 0);
    for (const Bubble& b : pools.frontBubbles) EXPECT_EQ(b.kind, PlainBubble);
  }
}

}  // namespace
