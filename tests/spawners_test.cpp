// The effect spawners: which pool elements they take, in which order, and what they put into them.
#include "playfield/spawners.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "shared_state/shared_images.h"
#include "test_support.h"

namespace {

// The bounds a thrown star's vy and vx are drawn between (its frame always from 0 to 3).
struct ThrowBounds {
  int vyLow, vyHigh, vxHigh;
};
// Shower stars draw vy between 30 and 100 and vx between 0 and 29.
constexpr ThrowBounds ShowerBounds{30, 100, 29};
constexpr ThrowBounds FastRing{100, 160, 29};
constexpr ThrowBounds MiddleRing{80, 120, 23};
constexpr ThrowBounds SlowRing{50, 100, 15};  // the burst's last three and every splash star

// One star's three draws, as the script returns them, and the star they make, worked out by hand.
struct Throw {
  // The first three are the drawn values, in the order they are drawn; the last three are the
  // values the star must end with.
  int vyDrawn, vxDrawn, frameDrawn;
  int vy, vx, frame;
};
// vy = -(drawn div 10), vx = drawn - 14.
const Throw kShower[] = {
    {30, 0, 0, -3, -14, 0}, {100, 29, 3, -10, 15, 3}, {59, 14, 1, -5, 0, 1}, {61, 15, 2, -6, 1, 2}};
// vy = drawn div 10, vx = drawn - 14.
const Throw kFast[] = {
    {100, 0, 0, 10, -14, 0}, {160, 29, 3, 16, 15, 3}, {159, 14, 1, 15, 0, 1}, {131, 13, 2, 13, -1, 2}};
// vy = drawn div 10, vx = drawn - 11.
const Throw kMiddle[] = {{80, 0, 1, 8, -11, 1}, {120, 23, 2, 12, 12, 2}, {99, 11, 3, 9, 0, 3}};
// vy = drawn div 10, vx = drawn - 7.
const Throw kSlow[] = {
    {50, 0, 0, 5, -7, 0}, {100, 15, 3, 10, 8, 3}, {77, 7, 2, 7, 0, 2}, {58, 8, 1, 5, 1, 1}, {69, 3, 0, 6, -4, 0}};

// Besides the three drawn values and the spawn point, every thrown star starts with timer 120,
// alpha 1, scale 1, no rotation, and the shared stars image.
void ExpectThrown(const Stars& s, const Throw& t, float x, float y) {
  EXPECT_EQ(s.active, StarThrown);
  EXPECT_EQ(s.kind, t.frame);
  EXPECT_EQ(s.vx, t.vx);
  EXPECT_EQ(s.vy, t.vy);
  EXPECT_EQ(s.x, x);
  EXPECT_EQ(s.y, y);
  EXPECT_EQ(s.timer, 120);
  EXPECT_EQ(s.alpha, 1);
  EXPECT_EQ(s.scaleX, 1);
  EXPECT_EQ(s.scaleY, 1);
  EXPECT_EQ(s.rotation, 0);
  EXPECT_EQ(s.image, sharedImages.starsImage);
}

int ActiveStars() {
  int n = 0;
  // Any nonzero active state counts, whether thrown or sparkle.
  for (const Stars& s : pools.stars) n += s.active != 0;
  return n;
}

}  // namespace

// Every random draw is scripted: the test names the bounds each draw must ask for and the value it
// gets, and a draw beyond the script fails the test.
class SpawnerTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // A white 64 by 16 image cut into four 16 by 16 cells gives the stars their frames 0 to 3.
    std::vector<uint8_t> pixels(64 * 16 * 4, 255);
    sharedImages.starsImage = platform::LoadImageCells(RegisterTestPng("stars.png", 64, 16, pixels, true), 16, 16, 0, 4,
                                                       platform::DefaultImageFlags);
    ASSERT_TRUE(sharedImages.starsImage);
    // Each draw is checked against the next scripted bounds and answered with its value. A draw
    // past the end fails the test and returns the low bound, so the spawner can still finish.
    platform::headless::ScriptRandom([this](int a, int b) {
      if (taken == script.size()) {
        ADD_FAILURE() << "a draw between " << a << " and " << b << " beyond the script";
        return a;
      }
      const Draw& d = script[taken++];
      // taken has already moved on, so the message counts draws from 1.
      EXPECT_EQ(a, d.low) << "draw " << taken;
      EXPECT_EQ(b, d.high) << "draw " << taken;
      return d.value;
    });
  }
  void TearDown() override {
    // Scripted draws left untaken mean the spawner drew fewer times than expected.
    EXPECT_EQ(taken, script.size()) << "draws of the script never taken";
    HeadlessTest::TearDown();
  }

  void Script(int low, int high, int value) { script.push_back({low, high, value}); }
  // vy, vx, then frame: the order the spawners draw in for each star.
  void ScriptThrow(const ThrowBounds& bounds, const Throw& t) {
    Script(bounds.vyLow, bounds.vyHigh, t.vyDrawn);
    Script(0, bounds.vxHigh, t.vxDrawn);
    Script(0, 3, t.frameDrawn);
  }

  struct Draw {
    int low, high, value;
  };
  std::vector<Draw> script;
  // Index of the next Draw to hand out.
  size_t taken = 0;
};

TEST_F(SpawnerTest, PointsPopupTakesTheFirstFreePopupAndKeepsItsImage) {
  pools.pointers[0].active = PopupRising;
  pools.pointers[2].active = PopupRising;
  pools.pointers[1].image = sharedImages.starsImage;
  pools.pointers[1].anchorX = 9;
  // Popups 0 and 2 are in use, so the first free one is 1.
  SpawnPointsPopup(12.5f, 34.5f, 1030);
  const Pointer& p = pools.pointers[1];
  EXPECT_EQ(p.active, PopupNew);
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.x, 12.5f);
  EXPECT_EQ(p.y, 34.5f);
  EXPECT_EQ(p.hitPoints, 1030);
  EXPECT_EQ(p.vy, 0);
  EXPECT_EQ(p.timer, 0);
  EXPECT_EQ(p.scaleX, 1);
  EXPECT_EQ(p.scaleY, 1);
  EXPECT_EQ(p.alpha, 0);
  // The spawn resets anchorX from 9 to 0 but keeps the image already set in the element.
  EXPECT_EQ(p.anchorX, 0);
  EXPECT_EQ(p.image, sharedImages.starsImage);
  // Only one popup is taken per call.
  EXPECT_EQ(pools.pointers[3].active, 0);

  SpawnPointsPopup(0, 0, IconCatch);
  // The next call takes popup 3, and its hitPoints can hold IconCatch as well as a score.
  EXPECT_EQ(pools.pointers[3].hitPoints, IconCatch);
}

TEST_F(SpawnerTest, PointsPopupWithEveryPopupInUseShowsNothing) {
  for (Pointer& p : pools.pointers) {
    p.active = PopupRising;
    p.hitPoints = 5;
  }
  // With every popup in use, the call changes no field of any of them.
  SpawnPointsPopup(1, 2, 100);
  for (const Pointer& p : pools.pointers) {
    EXPECT_EQ(p.active, PopupRising);
    EXPECT_EQ(p.hitPoints, 5);
  }
}

TEST_F(SpawnerTest, SplitBallCopiesEverythingButTheDirectionAndTheSwayFields) {
  Ball& original = pools.balls[0];
  original.Init(1, 102, 1.5f, 2.5f, 9.5f, 45, 5, 5, 7, 7, 123.25f, 456.75f, 3.5f, 12, 1.25f, 0.75f, 0.5f, 4, 6, 8, 11,
                100, 17);
  original.anchorX = 13;
  original.swaySpeed = 14;
  original.hitLatch = 1;
  original.image = sharedImages.starsImage;
  pools.balls[1].active = 1;
  Ball& split = pools.balls[2];
  split.anchorX = -3;
  split.swaySpeed = 21;
  play.ballsInPlay = 2;
  // The split's direction is the only draw: an angle from 0 to 359.
  Script(0, 359, 271);

  // Balls 0 and 1 are active, so the split goes into ball 2, the first free one.
  SplitBall(original);
  EXPECT_EQ(split.angle, 271);
  EXPECT_EQ(split.active, 1);
  EXPECT_EQ(split.kind, 102);
  EXPECT_EQ(split.vx, 1.5f);
  EXPECT_EQ(split.vy, 2.5f);
  EXPECT_EQ(split.speed, 9.5f);
  EXPECT_EQ(split.halfWidth, 5);
  EXPECT_EQ(split.halfHeight, 5);
  EXPECT_EQ(split.hitHalfWidth, 7);
  EXPECT_EQ(split.hitHalfHeight, 7);
  EXPECT_EQ(split.x, 123.25f);
  EXPECT_EQ(split.y, 456.75f);
  EXPECT_EQ(split.extraFloat, 3.5f);
  EXPECT_EQ(split.rotation, 12);
  EXPECT_EQ(split.scaleX, 1.25f);
  EXPECT_EQ(split.scaleY, 0.75f);
  EXPECT_EQ(split.alpha, 0.5f);
  EXPECT_EQ(split.bounceSpeed, 4);
  EXPECT_EQ(split.hitPoints, 6);
  EXPECT_EQ(split.maxHitPoints, 8);
  EXPECT_EQ(split.extraInt, 11);
  EXPECT_EQ(split.animState, 100);
  EXPECT_EQ(split.timer, 17);
  EXPECT_EQ(split.image, sharedImages.starsImage);
  EXPECT_EQ(split.hitLatch, 1);
  // anchorX, swaySpeed and angle are not copied; anchorX and swaySpeed keep the values the element
  // already had.
  EXPECT_EQ(split.anchorX, -3);
  EXPECT_EQ(split.swaySpeed, 21);
  // Each split that finds a ball adds one to ballsInPlay.
  EXPECT_EQ(play.ballsInPlay, 3);
  EXPECT_EQ(original.angle, 45);
}

TEST_F(SpawnerTest, SplitBallFillsThePoolAndThenCountsNothingMore) {
  for (int i = 0; i < 3; ++i) pools.balls[i].active = 1;
  pools.balls[0].x = 77;
  play.ballsInPlay = 3;
  // Only the seven splits that find a ball draw a direction.
  for (int angle = 0; angle < 7; ++angle) Script(0, 359, angle);
  // With 3 of 10 balls active, seven splits fill the pool. The eighth finds no free ball, so it
  // draws nothing and counts nothing.
  for (int split = 0; split < 8; ++split) SplitBall(pools.balls[0]);
  for (const Ball& b : pools.balls) EXPECT_EQ(b.active, 1);
  EXPECT_EQ(pools.balls[9].x, 77);
  // The last free ball, 9, took the seventh draw, 6, and copied x 77 from ball 0.
  EXPECT_EQ(pools.balls[9].angle, 6);
  EXPECT_EQ(play.ballsInPlay, 10);
}

TEST_F(SpawnerTest, FindFreeFrontBubbleReportsTheFirstFreeIndexAndChangesNothing) {
  EXPECT_EQ(FindFreeFrontBubble(), 0);
  EXPECT_EQ(pools.frontBubbles[0].active, 0);
  for (int i = 0; i < 17; ++i) pools.frontBubbles[i].active = 1;
  pools.frontBubbles[20].active = 1;
  // The first free index is 17; the active ball at 20 beyond it does not matter.
  EXPECT_EQ(FindFreeFrontBubble(), 17);
  for (Bubble& b : pools.frontBubbles) b.active = 1;
  // -1 means no free bubble; the search marks nothing as active.
  EXPECT_EQ(FindFreeFrontBubble(), -1);
}

TEST_F(SpawnerTest, ShowerThrowsEveryFreeStarDownwardAndLeavesNoneForABurst) {
  pools.stars[3].active = StarSparkle;
  pools.stars[3].timer = 4;
  // The 79 free stars take the four hand-worked throws in turn.
  for (int n = 0; n < 79; ++n) ScriptThrow(ShowerBounds, kShower[n % 4]);
  SpawnStarShower(50, 60);
  for (int i = 0, n = 0; i < 80; ++i) {
    if (i == 3) continue;
    SCOPED_TRACE(i);
    ExpectThrown(pools.stars[i], kShower[n++ % 4], 50, 60);
  }
  EXPECT_EQ(pools.stars[3].active, StarSparkle);
  EXPECT_EQ(pools.stars[3].timer, 4);

  // The shower took every free star, so these spawners find none and make no draw, which the empty
  // rest of the script enforces.
  SpawnStarBurst(0, 0);
  SpawnStarSplash(0, 0);
  SpawnSparkle(0, 0);
  EXPECT_EQ(ActiveStars(), 80);
  for (int i : {0, 4, 75, 79}) EXPECT_EQ(pools.stars[i].x, 50) << i;
  EXPECT_EQ(pools.stars[3].timer, 4);
}

TEST_F(SpawnerTest, BurstMakesTenStarsInThreeRingsFromTheLowEnd) {
  pools.stars[1].active = StarThrown;
  for (const Throw& t : kFast) ScriptThrow(FastRing, t);
  for (const Throw& t : kMiddle) ScriptThrow(MiddleRing, t);
  // Only the first three slow throws apply: a burst has 4 fast, 3 middle and 3 slow stars.
  for (int n = 0; n < 3; ++n) ScriptThrow(SlowRing, kSlow[n]);
  SpawnStarBurst(5, 6);
  const Throw* made[10] = {&kFast[0],   &kFast[1],   &kFast[2], &kFast[3], &kMiddle[0],
                           &kMiddle[1], &kMiddle[2], &kSlow[0], &kSlow[1], &kSlow[2]};
  // Star 1 is in use, so the ten stars are 0 and 2 to 10, scanning up from the low end.
  const int taken[10] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (int n = 0; n < 10; ++n) ExpectThrown(pools.stars[taken[n]], *made[n], 5, 6);
  EXPECT_EQ(pools.stars[11].active, 0);
  EXPECT_EQ(ActiveStars(), 11);
}

TEST_F(SpawnerTest, BurstWithSixFreeStarsMakesFourFastAndTwoMiddle) {
  for (Stars& s : pools.stars) s.active = StarThrown;
  const int freeOnes[6] = {7, 15, 40, 41, 70, 79};
  for (int i : freeOnes) pools.stars[i].active = 0;
  for (const Throw& t : kFast) ScriptThrow(FastRing, t);
  // The rings fill in order and stop when the pool runs out: 4 fast, then 2 middle.
  for (int n = 0; n < 2; ++n) ScriptThrow(MiddleRing, kMiddle[n]);
  SpawnStarBurst(5, 6);
  for (int n = 0; n < 6; ++n) ExpectThrown(pools.stars[freeOnes[n]], n < 4 ? kFast[n] : kMiddle[n - 4], 5, 6);
}

TEST_F(SpawnerTest, SplashAndSparkleTakeStarsFromTheHighEnd) {
  pools.stars[77].active = StarThrown;
  for (const Throw& t : kSlow) ScriptThrow(SlowRing, t);
  Script(0, 3, 2);  // the sparkle's frame, its only draw
  SpawnStarSplash(8, 9);
  SpawnSparkle(10.5f, 11.5f);
  // The splash scans down from 79 and skips 77, which is in use.
  const int taken[5] = {79, 78, 76, 75, 74};
  for (int n = 0; n < 5; ++n) ExpectThrown(pools.stars[taken[n]], kSlow[n], 8, 9);
  // The sparkle takes the next free star from the top, 73. It draws only a frame, has no speed,
  // and its timer is 10.
  const Stars& sparkle = pools.stars[73];
  EXPECT_EQ(sparkle.active, StarSparkle);
  EXPECT_EQ(sparkle.kind, 2);
  EXPECT_EQ(sparkle.vx, 0);
  EXPECT_EQ(sparkle.vy, 0);
  EXPECT_EQ(sparkle.x, 10.5f);
  EXPECT_EQ(sparkle.y, 11.5f);
  EXPECT_EQ(sparkle.timer, 10);
  EXPECT_EQ(sparkle.alpha, 1);
  EXPECT_EQ(sparkle.image, sharedImages.starsImage);
  EXPECT_EQ(ActiveStars(), 7);
}

TEST_F(SpawnerTest, SplashNearTheLowEndStopsAfterElementZero) {
  for (Stars& s : pools.stars) s.active = StarThrown;
  pools.stars[0].active = 0;
  pools.stars[2].active = 0;
  for (int n = 0; n < 2; ++n) ScriptThrow(SlowRing, kSlow[n]);
  // Scanning down from the top finds star 2 and then star 0, and the scan ends at element 0 with
  // only two of its five stars made.
  SpawnStarSplash(1, 1);
  EXPECT_EQ(ActiveStars(), 80);
  ExpectThrown(pools.stars[2], kSlow[0], 1, 1);
  ExpectThrown(pools.stars[0], kSlow[1], 1, 1);
}

TEST_F(SpawnerTest, StarSpawnersWithAFullPoolChangeNothing) {
  for (Stars& s : pools.stars) {
    s.active = StarThrown;
    s.x = -7;
  }
  SpawnStarShower(1, 1);
  SpawnStarBurst(1, 1);
  SpawnStarSplash(1, 1);
  SpawnSparkle(1, 1);
  // Nor is a random value drawn: the script is empty.
  for (const Stars& s : pools.stars) EXPECT_EQ(s.x, -7);
}
