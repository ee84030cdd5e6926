// Thousands of frames of balls against a full front layer and the back swarm, checking after every
// frame that the world stays finite, inside its walls and consistent in its counts.
#include <gtest/gtest.h>

#include <cmath>

#include "game_script.h"
#include "platform/random.h"
#include "playfield/ball.h"
#include "playfield/bubble.h"
#include "playfield/game_flow.h"
#include "playfield/play_frame.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_motion.h"
#include "playfield/stage_setup.h"
#include "rig/girl_rig.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace {

using platform::RandomIntBetween;

// A full-size front bubble of any kind, moving.
FieldValues Bubbled(int kind, float vx, float vy, float x, float y) {
  FieldValues values = StageFrontBubble;
  values.kind = kind;
  values.vx = vx;
  values.vy = vy;
  values.x = x;
  values.y = y;
  return values;
}

class PlayfieldSimulationTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform::SeedRandom(20240611);
    currentMusic = 1;
    // Enough lives that the run never ends; each lost one is served again.
    play.lives = 1000;
    play.hitPower = 34;
    // High quotas keep the stage running for the whole simulation.
    play.frontQuota = 100000;
    play.backQuota = 100000;
    play.playPhase = PhasePlaying;
    pools.paddle.Init(StagePaddle);
    pools.exitDoors[0].Init(StageDoors[0]);
    pools.exitDoors[1].Init(StageDoors[1]);
    pools.exitDoors[2].Init(StageDoors[2]);
    pools.exitDoors[3].Init(StageDoors[3]);
    // The girl's joints that the back bubbles swarm about: hips, chest, hands.
    const float anchors[5][2] = {{300, 450}, {340, 250}, {260, 250}, {180, 350}, {420, 350}};
    const int joints[5] = {JointHips, JointRightChest, JointLeftChest, JointLeftHand, JointRightHand};
    for (int i = 0; i < 5; ++i) girlRig.joints[joints[i]] = {anchors[i][0], anchors[i][1], 0, 1};

    const int kinds[] = {PlainBubble, CatchBubble,  SpeedUpBubble,   SlowDownBubble, SplitBubble,   FixedBubble,
                         Duck,        RisingBubble, MultiBallBubble, ToughBubble,    BreederBubble, GrowingBubble};
    for (int i = 0; i < 50; ++i) {
      Bubble& b = pools.frontBubbles[i];
      int kind = kinds[i % 12];
      float x = static_cast<float>(RandomIntBetween(50, 550));
      float y = static_cast<float>(650 - RandomIntBetween(50, 400));
      float vx = static_cast<float>((RandomIntBetween(1, 99) - 50) / 10);
      float vy = static_cast<float>(-RandomIntBetween(1, 8));
      if (kind == Duck) {
        b.Init(Bubbled(kind, vx, vy, x, y));
        b.halfWidth = b.halfHeight = 30;
        b.hitHalfWidth = b.hitHalfHeight = 24;
        b.scaleX = b.scaleY = 0.7f;
      } else if (kind == RisingBubble) {
        b.Init(RisingBubbleStart);
        b.x = x;
        b.anchorX = static_cast<int>(x);
      } else if (kind == GrowingBubble) {
        b.Init(Bubbled(kind, vx, -10, x, y));
        b.halfWidth = b.halfHeight = 22;
        b.hitHalfWidth = b.hitHalfHeight = 17;
        b.scaleX = b.scaleY = 0.5f;
        b.hitPoints = b.maxHitPoints = 50;
      } else {
        b.Init(Bubbled(kind, vx, vy, x, y));
      }
    }
    for (Bubble& b : pools.backBubbles) {
      float x = static_cast<float>(RandomIntBetween(50, 550));
      float y = static_cast<float>(RandomIntBetween(50, 600));
      b.Init(StageBackBubble);
      b.x = x;
      b.y = y;
    }
    PrepareServe();
    ++serves;
  }
  void TearDown() override {
    currentMusic = 0;
    HeadlessTest::TearDown();
  }

  // Follows the highest ball on its way up, as a steady player would, but now and then looks away
  // so that balls are lost and served again.
  int PaddleTarget(int frame) { return frame % 1000 > 600 ? 600 - static_cast<int>(pools.balls[0].x) : RisingBallX(); }

  // A running play frame, and the serve the game makes after a lost life.
  void Frame(int frame) {
    int clicked = frame % 90 == 0 ? 1 : 0;
    int layerBefore = play.playLayer;
    StepPlayfield(PaddleTarget(frame), 0, clicked);
    // A bubble popped in this frame has taken its first pop step already.
    for (const auto* pool : {&pools.frontBubbles, &pools.backBubbles})
      for (const Bubble& b : *pool) newPops += b.active > 0 && b.animState == BubblePopping && b.timer == 1 ? 1 : 0;
    if (shell.gameState == Serve) {
      PrepareServe();
      ++serves;
    }
    if (play.playLayer == BackLayer && layerBefore == FrontLayer) ++backTrips;
  }

  int serves = 0;
  int newPops = 0;
  int backTrips = 0;
};

bool Finite(const FieldObject& o) {
  for (float v : {o.vx, o.vy, o.speed, o.angle, o.x, o.y, o.rotation, o.scaleX, o.scaleY, o.alpha})
    if (!std::isfinite(v)) return false;
  return true;
}

TEST_F(PlayfieldSimulationTest, FullFrontLayerStaysFiniteInsideItsWallsAndConsistent) {
  const int frontQuota = play.frontQuota;
  const int backQuota = play.backQuota;
  int scoreBefore = 0;
  for (int frame = 0; frame < 8000; ++frame) {
    Frame(frame);

    int inPlay = 0;
    bool fading = false;
    for (const Ball& ball : pools.balls) {
      if (ball.active <= 0) continue;
      ASSERT_TRUE(Finite(ball)) << "ball at frame " << frame;
      if (ball.kind != BallLost) ++inPlay;
      if (ball.kind == BallLost) fading = true;
      ASSERT_TRUE(ball.kind == BallHeld || ball.kind == BallMoving || ball.kind == BallCaught || ball.kind == BallLost);
      if (ball.kind == BallMoving) {
        ASSERT_GT(ball.x, 5) << frame;
        ASSERT_LT(ball.x, 595) << frame;
      }
    }
    ASSERT_EQ(play.ballsInPlay, inPlay) << "frame " << frame;
    // With no ball left, a fading ball or the countdown of the life leads on.
    ASSERT_TRUE(inPlay > 0 || fading || play.missTimer > 0) << "no ball and no way on at frame " << frame;

    for (const Bubble& b : pools.frontBubbles) {
      if (b.active <= 0) continue;
      ASSERT_TRUE(Finite(b)) << "front bubble at frame " << frame;
      ASSERT_GE(b.x, 0) << frame;
      ASSERT_LE(b.x, 600) << frame;
      ASSERT_LE(b.y, 650) << frame;
      ASSERT_GE(b.hitPoints, 0);
    }
    for (const Bubble& b : pools.backBubbles) {
      if (b.active <= 0) continue;
      ASSERT_TRUE(Finite(b)) << "back bubble at frame " << frame;
    }
    ASSERT_EQ((frontQuota - play.frontQuota) + (backQuota - play.backQuota), newPops) << "frame " << frame;
    ASSERT_GE(play.bonus, 0);
    ASSERT_GE(play.score, scoreBefore);
    scoreBefore = play.score;
    ASSERT_TRUE(play.playPhase == PhasePlaying || play.playPhase == PhaseReady) << "frame " << frame;
  }
  // The run really played: bubbles were hit and popped, and the ball went to the back and returned.
  EXPECT_GT(play.score, 0);
  EXPECT_GT(newPops, 10);
  EXPECT_GT(backTrips, 0);
  EXPECT_GT(serves, 1);
}

}  // namespace
