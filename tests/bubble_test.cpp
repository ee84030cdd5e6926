// Bubble motion: pulse, gravity, walls and floor, the special kinds, the pop, the back swarm,
// breeding and growth, and the contact between two bubbles.
#include "playfield/bubble.h"

#include <gtest/gtest.h>

#include "platform/random.h"
#include "playfield/pools.h"
#include "playfield/stage_motion.h"
#include "playfield/stage_setup.h"
#include "shared_state/shared_images.h"
#include "test_support.h"

namespace {

// The bubble tests need no set-up beyond the shared headless fixture.
class BubbleTest : public HeadlessTest {};

// A full-size front bubble at rest, as the stage set-up makes them.
Bubble MakeBubble(int kind, float x, float y, float vx = 0, float vy = 0) {
  // Starting from the stage's front-bubble values keeps every other field as the stage gives it;
  // only the kind, speed and position change.
  Bubble b;
  FieldValues values = StageFrontBubble;
  values.kind = kind;
  values.vx = vx;
  values.vy = vy;
  values.x = x;
  values.y = y;
  b.Init(values);
  return b;
}

// A growing bubble just out of its breeder at (300, 300), rising at vy.
FieldValues Growing(float vy) {
  // The child is at half scale, with a half size of 22, a hit box of 17 and 50 of 50 hit points;
  // the growth test raises the hit points toward 200.
  return {.active = 1,
          .kind = GrowingBubble,
          .vy = vy,
          .halfWidth = 22,
          .halfHeight = 22,
          .hitHalfWidth = 17,
          .hitHalfHeight = 17,
          .x = 300,
          .y = 300,
          .scaleX = 0.5f,
          .scaleY = 0.5f,
          .alpha = 1,
          .hitPoints = 50,
          .maxHitPoints = 50};
}

Bubble MakeRising(float x, float y) {
  Bubble b;
  FieldValues values = RisingBubbleStart;
  values.x = x;
  values.y = y;
  b.Init(values);
  // anchorX is set to the start x, which is the centre the sway turns around.
  b.anchorX = static_cast<int>(x);
  return b;
}

// From y 505 the bubble falls to the floor at 605 within 200 frames. From the frame it first rests
// there with vy 0, every later frame must keep it at 605.
TEST_F(BubbleTest, DroppedBubbleLandsOnTheFloorAndStaysWithoutRebounding) {
  Bubble b = MakeBubble(PlainBubble, 300, 505);
  bool landed = false;
  for (int frame = 0; frame < 200; ++frame) {
    b.Update();
    if (b.y == 605 && b.vy == 0) landed = true;
    if (landed) {
      EXPECT_EQ(b.y, 605) << frame;
    }
  }
  ASSERT_TRUE(landed);
  // At rest the speed alternates: gravity, then the floor again.
  b.Update();
  float first = b.vy;
  b.Update();
  float second = b.vy;
  // Gravity adds 0.1 and the floor takes the speed back to 0, so two frames give 0 then 0.1, or
  // the reverse, depending on where the cycle stood.
  EXPECT_TRUE((first == 0 && second == 0.1f) || (first == 0.1f && second == 0)) << first << " " << second;
  EXPECT_EQ(b.y, 605);
}

// −0.05 plus gravity of 0.1 gives 0.05, and passing the top of the rise clears bounceSpeed from 3
// to 0.
TEST_F(BubbleTest, GravityAndFloorFollowBounceSpeed) {
  // The top of a rise clears the floor speed.
  Bubble rising = MakeBubble(PlainBubble, 300, 300, 0, -0.05f);
  rising.bounceSpeed = 3;
  rising.Update();
  EXPECT_FLOAT_EQ(rising.vy, 0.05f);
  EXPECT_EQ(rising.bounceSpeed, 0);

  // From 604 at speed 2 the bubble would reach 606, so it is put at 605, bounceSpeed drops from 3
  // to 2, and the bubble leaves the floor at vy −2.
  Bubble landing = MakeBubble(PlainBubble, 300, 604, 0, 2);
  landing.bounceSpeed = 3;
  landing.Update();
  EXPECT_EQ(landing.y, 605);
  EXPECT_EQ(landing.bounceSpeed, 2);
  EXPECT_EQ(landing.vy, -2);
}

// The walls act only when the centre ends strictly past 0 or 600. A bubble already outside with no
// speed is put back at 0, and its zero vx is negated.
TEST_F(BubbleTest, SideWallsHoldOnlyTheCentre) {
  struct Case {
    float x, vx, expectX, expectVx;
  } cases[] = {
      {599.5f, 1, 600, -1},  // passes 600.5: put back, reversed
      {599, 1, 600, 1},      // exactly 600: left alone
      {0.5f, -1, 0, 1},      // passes -0.5
      {1, -1, 0, -1},        // exactly 0
      {-3, 0, 0, -0.0f},     // pushed outside with no speed
  };
  for (const Case& c : cases) {
    Bubble b = MakeBubble(PlainBubble, c.x, 300, c.vx, 0);
    b.Update();
    EXPECT_EQ(b.x, c.expectX) << c.x;
    EXPECT_EQ(b.vx, c.expectVx) << c.x;
  }
}

// The timer wraps at 100. Going from 99 to 0 gives 1.1 across and 1.0 down, going from 49 to 50
// gives the reverse, and going from 24 to 25 is halfway, 1.05 each. A half size of 22 multiplies
// both by 22 / 45.
TEST_F(BubbleTest, PulseBreathesTheAxesInAntiphaseAndFollowsTheSize) {
  struct Case {
    int timerBefore, size;
    float expectX, expectY;
  } cases[] = {
      {99, 45, 1.1f, 1.0f},
      {49, 45, 1.0f, 1.1f},
      {24, 45, 1.05f, 1.05f},
      {99, 22, 1.1f * 22 / 45, 22.0f / 45},
  };
  for (const Case& c : cases) {
    Bubble b = MakeBubble(PlainBubble, 300, 300);
    b.halfWidth = b.halfHeight = c.size;
    b.timer = c.timerBefore;
    b.Update();
    EXPECT_EQ(b.timer, (c.timerBefore + 1) % 100);
    EXPECT_FLOAT_EQ(b.scaleX, c.expectX) << c.timerBefore;
    EXPECT_FLOAT_EQ(b.scaleY, c.expectY) << c.timerBefore;
  }
}

// A fixed bubble moves only by the speed it is given: 2 and −4 take it to (302, 296). Both speeds
// are then zeroed, so it stands still on the next frame.
TEST_F(BubbleTest, FixedBubbleMovesOnceByAPushAndStandsAgain) {
  Bubble b = MakeBubble(FixedBubble, 300, 300);
  b.Update();
  EXPECT_EQ(b.x, 300);
  EXPECT_EQ(b.y, 300);
  b.vx = 2;
  b.vy = -4;
  b.Update();
  EXPECT_EQ(b.x, 302);
  EXPECT_EQ(b.y, 296);
  EXPECT_EQ(b.vx, 0);
  EXPECT_EQ(b.vy, 0);
  b.Update();
  EXPECT_EQ(b.x, 302);
  EXPECT_EQ(b.y, 296);
}

// The duck tilts −6.25 as its timer wraps from 99 to 0, and +6.25 at 50. On the floor at 605 its
// vy of 0.2 is kept without moving it, and the pulse does not overwrite its mirrored scale of
// −0.7.
TEST_F(BubbleTest, DuckRocksKeepsItsScaleAndRestsWithExtraGravity) {
  Bubble duck = MakeBubble(Duck, 300, 605, 0, 0.2f);
  duck.scaleX = -0.7f;
  duck.scaleY = 0.7f;
  duck.timer = 99;
  duck.Update();
  EXPECT_EQ(duck.rotation, -6.25f);
  EXPECT_FLOAT_EQ(duck.vy, 0.2f);
  EXPECT_EQ(duck.y, 605);
  EXPECT_EQ(duck.scaleX, -0.7f);
  EXPECT_EQ(duck.scaleY, 0.7f);
  duck.timer = 49;
  duck.Update();
  EXPECT_EQ(duck.rotation, 6.25f);
  EXPECT_FLOAT_EQ(duck.vy, 0.2f);
  EXPECT_EQ(duck.y, 605);
}

// From y 700 the bubble is put at 640 and rises 2 per frame. Its sway speed goes −1, 0, 1 on
// successive frames, with vx following it, so x steps to 299 and holds there while the swing
// turns.
TEST_F(BubbleTest, RisingBubbleStartsOnTheFloorSwaysAndLeavesAboveTheTop) {
  Bubble b = MakeRising(300, 700);
  b.Update();
  EXPECT_EQ(b.y, 640);
  EXPECT_EQ(b.vy, -2);
  // At its sway centre it turns left first, then swings back without damping.
  EXPECT_EQ(b.swaySpeed, -1);
  EXPECT_EQ(b.vx, -1);
  b.Update();
  EXPECT_EQ(b.y, 638);
  EXPECT_EQ(b.x, 299);
  EXPECT_EQ(b.swaySpeed, 0);
  b.Update();
  EXPECT_EQ(b.x, 299);
  EXPECT_EQ(b.swaySpeed, 1);

  // The bubble is freed only once it rises past −90: −88 − 2 = −90 stays, while −88.5 − 2 = −90.5
  // is freed.
  struct Case {
    float yBefore;
    int active;
  } cases[] = {{-88, 1}, {-88.5f, 0}};
  for (const Case& c : cases) {
    Bubble r = MakeRising(300, c.yBefore);
    r.vy = -2;
    r.Update();
    EXPECT_EQ(r.active, c.active) << c.yBefore;
  }
}

// The pop ignores the speed. Ten updates fade alpha by 0.07 each, starting from the second one,
// grow the scale to 6 and free the bubble on the tenth, leaving it at (300, 300) with alpha 1 −
// 0.07 × 9 = 0.37.
TEST_F(BubbleTest, PopAnimationFadesGrowsStandsStillAndFrees) {
  Bubble b = MakeBubble(PlainBubble, 300, 300, 3, 3);
  b.hitPoints = 0;
  b.animState = BubblePopping;
  b.timer = 0;
  for (int step = 0; step < 10; ++step) {
    ASSERT_EQ(b.active, 1) << step;
    b.Update();
    EXPECT_FLOAT_EQ(b.alpha, 1 - 0.07f * step) << step;
  }
  EXPECT_EQ(b.active, 0);
  EXPECT_FLOAT_EQ(b.scaleX, 6);
  EXPECT_FLOAT_EQ(b.scaleY, 6);
  EXPECT_EQ(b.x, 300);
  EXPECT_EQ(b.y, 300);
  EXPECT_FLOAT_EQ(b.alpha, 0.37f);

  // Back bubbles pop the same way.
  Bubble back = MakeBubble(BackBubble, 300, 300);
  back.animState = BubblePopping;
  for (int step = 0; step < 10; ++step) back.FollowAnchor(0, 0);
  EXPECT_EQ(back.active, 0);
  EXPECT_EQ(back.x, 300);
}

// The bubble first moves by its speed, to (101, 99), and then steers. On x it sits exactly at the
// target, so vx stays 1; on y the target is above, so vy gains −0.1 and becomes −1.1. The timer
// wrapping from 99 gives the 1.1 pulse, multiplied by the swarm's scale of 0.5.
TEST_F(BubbleTest, BackBubbleSteersTowardItsTargetWithinFive) {
  Bubble b = MakeBubble(BackBubble, 100, 100, 1, -1);
  b.hitPoints = 50;
  b.timer = 99;
  b.FollowAnchor(101, 50);
  EXPECT_EQ(b.x, 101);
  EXPECT_EQ(b.y, 99);
  EXPECT_EQ(b.vx, 1);  // exactly at the target's x: no steering
  EXPECT_FLOAT_EQ(b.vy, -1.1f);
  EXPECT_FLOAT_EQ(b.scaleX, 1.1f * 0.5f);
  EXPECT_FLOAT_EQ(b.scaleY, 0.5f);

  // 4.95 plus a steer of 0.1 would be 5.05 on each axis; both are capped at 5.
  Bubble fast = MakeBubble(BackBubble, 100, 100, 4.95f, -4.95f);
  fast.FollowAnchor(1000, -1000);
  EXPECT_EQ(fast.vx, 5);
  EXPECT_EQ(fast.vy, -5);
  // No gravity, walls or floor for the swarm.
  Bubble outside = MakeBubble(BackBubble, 650, 700, 0, 0);
  outside.FollowAnchor(650, 700);
  EXPECT_EQ(outside.x, 650);
  EXPECT_EQ(outside.y, 700);
  EXPECT_EQ(outside.vy, 0);
}

// The breeder counts with anchorX, breeds on the 401st call and then restarts the count at 0. The
// child goes into slot 0, the lowest free slot, 10 below the breeder at (200, 410). It rises at
// −10 with the growing values and takes bubble image 7.
TEST_F(BubbleTest, BreederMakesAGrowingBubbleEvery401FramesIntoTheLowestFreeSlot) {
  // Breeding reads bubbleImages[7], so a small test PNG is loaded into that slot.
  std::vector<uint8_t> pixels(2 * 2 * 4, 255);
  sharedImages.bubbleImages[7] =
      platform::LoadImageFile(RegisterTestPng("bubble8.png", 2, 2, pixels, true), platform::DefaultImageFlags);
  Bubble& breeder = pools.frontBubbles[3];
  breeder = MakeBubble(BreederBubble, 200, 400);
  for (int i = 0; i < 400; ++i) breeder.BreedAndGrow();
  EXPECT_EQ(pools.frontBubbles[0].active, 0);
  platform::SeedRandom(77);
  breeder.BreedAndGrow();
  // Reseeding with the same value replays the one draw the breed made, which gives the expected vx
  // in the range −4 to 4.
  platform::SeedRandom(77);
  float expectVx = static_cast<float>(platform::RandomIntBetween(0, 8) - 4);

  const Bubble& child = pools.frontBubbles[0];
  EXPECT_EQ(breeder.anchorX, 0);
  EXPECT_EQ(child.active, 1);
  EXPECT_EQ(child.kind, GrowingBubble);
  EXPECT_EQ(child.vx, expectVx);
  EXPECT_EQ(child.vy, -10);
  EXPECT_EQ(child.halfWidth, 22);
  EXPECT_EQ(child.hitHalfWidth, 17);
  EXPECT_EQ(child.x, 200);
  EXPECT_EQ(child.y, 410);
  EXPECT_EQ(child.scaleX, 0.5f);
  EXPECT_EQ(child.hitPoints, 50);
  EXPECT_EQ(child.animState, 0);
  ASSERT_TRUE(child.image);
  EXPECT_EQ(child.image, sharedImages.bubbleImages[7]);
}

// With every slot taken, no child is made. The number drawn after the breed equals the first draw
// after reseeding, so the breed drew nothing. The count still restarts at 0.
TEST_F(BubbleTest, BreederWithAFullPoolMakesNothingAndDrawsNoRandomNumber) {
  for (Bubble& b : pools.frontBubbles) b = MakeBubble(PlainBubble, 300, 300);
  Bubble& breeder = pools.frontBubbles[10];
  breeder.kind = BreederBubble;
  breeder.anchorX = 400;
  platform::SeedRandom(5);
  breeder.BreedAndGrow();
  int next = platform::RandomIntBetween(0, 1000000);
  platform::SeedRandom(5);
  EXPECT_EQ(next, platform::RandomIntBetween(0, 1000000));
  EXPECT_EQ(breeder.anchorX, 0);
  for (const Bubble& b : pools.frontBubbles) EXPECT_NE(b.kind, GrowingBubble);
}

// Hit points rise by one every 31 calls, from 50 up to a cap of 200. At 200 the half size is 90
// and the hit box 84. 149 more periods add the last 149 points, and the 93 calls after that leave
// the hit points at 200.
TEST_F(BubbleTest, GrowingBubbleGrowsEvery31FramesUpTo200) {
  Bubble b;
  b.Init(Growing(-10));
  for (int i = 0; i < 30; ++i) b.BreedAndGrow();
  EXPECT_EQ(b.hitPoints, 50);
  b.BreedAndGrow();
  EXPECT_EQ(b.hitPoints, 51);
  EXPECT_EQ(b.halfWidth, 22);  // 45 × 51 / 100 truncated
  EXPECT_EQ(b.hitHalfWidth, 16);
  for (int i = 0; i < 31 * 149; ++i) b.BreedAndGrow();
  EXPECT_EQ(b.hitPoints, 200);
  EXPECT_EQ(b.halfWidth, 90);
  EXPECT_EQ(b.halfHeight, 90);
  EXPECT_EQ(b.hitHalfWidth, 84);
  EXPECT_EQ(b.hitHalfHeight, 84);
  for (int i = 0; i < 31 * 3; ++i) b.BreedAndGrow();
  EXPECT_EQ(b.hitPoints, 200);
}

// −0.15 plus gravity of 0.1 is −0.05 after one frame, still rising. The next frame, at 0.05, sets
// animState to 1, and from then on the bubble takes part in contacts.
TEST_F(BubbleTest, GrowingBubbleJoinsContactsAtTheTopOfItsRise) {
  Bubble b;
  b.Init(Growing(-0.15f));
  b.Update();
  EXPECT_EQ(b.animState, 0);  // -0.05: still rising
  b.Update();
  EXPECT_EQ(b.animState, 1);
}

// bounceSpeed 4 lets each pair test check that contact clears it to 0.
Bubble& PairBubble(int index, float x, float y, float vx, float vy) {
  Bubble& b = pools.frontBubbles[index];
  b = MakeBubble(PlainBubble, x, y, vx, vy);
  b.bounceSpeed = 4;
  return b;
}

// Each row gives the x speeds after contact. Left and right are decided by x, and at equal x the
// other bubble counts as the left one.
TEST_F(BubbleTest, BubblesPartHorizontally) {
  struct Case {
    float aX, aVx, bX, bVx, expectAVx, expectBVx;
  } cases[] = {
      {100, 3, 150, -3, -1, 1},  // closing
      {100, 1, 150, 1, 0, -1},   // both right: the left one slows, the right one turns back
      {150, -3, 100, 3, 1, -1},  // this one on the right
      {100, -1, 150, 1, 1, -1},  // already parting: turned toward each other
      {100, 1, 100, 1, -1, 0},   // same x: the other counts as the left one
  };
  for (const Case& c : cases) {
    Bubble& a = PairBubble(0, c.aX, 300, c.aVx, 0);
    Bubble& b = PairBubble(1, c.bX, 300, c.bVx, 0);
    a.BounceOffBubble(b);
    EXPECT_EQ(a.vx, c.expectAVx) << c.aX << " " << c.aVx;
    EXPECT_EQ(b.vx, c.expectBVx) << c.aX << " " << c.aVx;
    EXPECT_EQ(a.bounceSpeed, 0);
    EXPECT_EQ(b.bounceSpeed, 0);
  }
}

// Upper and lower are decided by y, and at equal heights the other bubble is the upper one. In the
// first row the upper bubble falls at 3 onto the lower one, leaves at −0.2 and hands its 3 to the
// lower. In the third row the upper takes the lower's −2 and the lower gets 0.2.
TEST_F(BubbleTest, BubblesPartVertically) {
  struct Case {
    float aY, aVy, bY, bVy, expectAVy, expectBVy;
  } cases[] = {
      {250, 3, 300, 0.1f, -0.2f, 3},  // this one falls onto the other
      {300, 0.1f, 250, 3, 3, -1},     // the other falls onto this one
      {250, -1, 300, -2, -2, 0.2f},   // the lower one rises into the upper
      {300, -2, 300, 1, 1, -2},       // equal heights: the other is upper
  };
  for (const Case& c : cases) {
    Bubble& a = PairBubble(0, 300, c.aY, 0, c.aVy);
    Bubble& b = PairBubble(1, 310, c.bY, 0, c.bVy);
    a.BounceOffBubble(b);
    EXPECT_FLOAT_EQ(a.vy, c.expectAVy) << c.aY << " " << c.aVy;
    EXPECT_FLOAT_EQ(b.vy, c.expectBVy) << c.aY << " " << c.aVy;
  }
}

// Contact at a centre distance of 72 bounces, while 72.01 does not. Among the special bubbles, a
// growing one joins only once its animState is 1, a rising one with animState 0 does not, a
// popping one still pushes, and an inactive other bubble is skipped.
TEST_F(BubbleTest, ContactNeedsTheSumOfRadiiAndSkipsRisingAndStillRisingGrowingBubbles) {
  Bubble& a = PairBubble(0, 100, 300, 1, 0);
  Bubble& b = PairBubble(1, 172, 300, -1, 0);
  a.BounceOffBubble(b);
  EXPECT_EQ(a.vx, -0.0f);  // 72 apart: touching
  Bubble& c = PairBubble(2, 100, 300, 1, 0);
  Bubble& d = PairBubble(3, 172.01f, 300, -1, 0);
  c.BounceOffBubble(d);
  EXPECT_EQ(c.vx, 1);

  struct Case {
    int kind, animState, active;
    bool bounces;
  } cases[] = {
      {GrowingBubble, 0, 1, false}, {GrowingBubble, 1, 1, true},
      {RisingBubble, 0, 1, false},  {PlainBubble, BubblePopping, 1, true},  // a popping bubble still pushes
      {PlainBubble, 0, 0, false},
  };
  for (const Case& k : cases) {
    for (bool otherIsSpecial : {false, true}) {
      // Only the other bubble's active is looked at; the caller tests this one's.
      if (k.active == 0 && !otherIsSpecial) continue;
      Bubble& p = PairBubble(0, 100, 300, 3, 0);
      Bubble& q = PairBubble(1, 150, 300, -3, 0);
      // The special bubble is p in one pass and q in the other. A p.vx of −1 means the pair
      // bounced; 3 means nothing happened.
      Bubble& special = otherIsSpecial ? q : p;
      special.kind = k.kind;
      special.animState = k.animState;
      if (otherIsSpecial) special.active = k.active;
      p.BounceOffBubble(q);
      EXPECT_EQ(p.vx, k.bounces ? -1 : 3) << k.kind << " " << k.animState << " " << otherIsSpecial;
    }
  }
}

}  // namespace
