// Ball motion: the four states, the walls with their angle bands, the top and bottom edges with
// the layer switch, the lost animation, the doors and the direction function.
#include "playfield/ball.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound.h"
#include "playfield/bubble.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_setup.h"
#include "shared_state/effects_and_music.h"
#include "shell/embedded_assets.h"
#include "test_support.h"

namespace {

// Fixture for the ball tests: each test starts from the headless setup with the stage paddle,
// three lives, one ball in play and the playing phase.
class BallTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    pools.paddle.Init(StagePaddle);
    play.lives = 3;
    play.ballsInPlay = 1;
    play.playPhase = PhasePlaying;
    // Music 1 is the one in place before the first trip to the back layer; the first bottom bounce
    // is expected to change it to 2.
    currentMusic = 1;
  }
  void TearDown() override {
    // currentMusic is shared state that outlives the fixture, so it is put back to 0 for the next
    // test.
    currentMusic = 0;
    HeadlessTest::TearDown();
  }

  // A moving ball as a serve and a launch leave it; speed 0 tests the edges without moving it.
  Ball& MovingBall(float x, float y, float angle, float speed = 0) {
    // Always slot 0 of the ball pool, so a later call in the same test places the same ball again,
    // and an earlier reference then sees the new values.
    return PlaceBall(0, x, y, angle, speed, BallMoving);
  }
};

TEST_F(BallTest, MovesAlongItsAngleAndLeavesATrailWhereItWas) {
  // 450 + 360 = 810 reduces to 90. At speed 8 the step on x is cos 90 × 8, close to 0 but not
  // exactly, hence the near comparison; the step on y is sin 90 × 8 = 8.
  Ball& ball = MovingBall(300, 300, 450 + 360, 8);
  ball.Update(0, 0, 0);
  EXPECT_EQ(ball.angle, 90);  // reduced first
  EXPECT_NEAR(ball.x, 300, 1e-4);
  EXPECT_FLOAT_EQ(ball.y, 308);
  // The trail sparkle uses the last star slot, 79, marked active 2 and left at the position before
  // the move.
  EXPECT_EQ(pools.stars[79].active, 2);
  EXPECT_EQ(pools.stars[79].x, 300);
  EXPECT_EQ(pools.stars[79].y, 300);

  // At −45 and speed 10 each axis moves by 10 × 0.7071 = 7.071, x up and y down.
  Ball& diagonal = MovingBall(300, 300, -45, 10);
  diagonal.Update(0, 0, 0);
  EXPECT_EQ(diagonal.angle, -45);  // a negative angle keeps its sign
  EXPECT_FLOAT_EQ(diagonal.x, 300 + 7.0710678f);
  EXPECT_FLOAT_EQ(diagonal.y, 300 - 7.0710678f);
}

TEST_F(BallTest, SideWallsMirrorAndBandTheAngle) {
  struct Case {
    float x, angle, expectX, expectAngle;
  } cases[] = {
      {5, 100, 10, 80},         {5, 92, 10, 85},      {5, 190, 10, 350},          {5, 185, 10, 350},
      {5, 80, 10, 80},          {5, -100, 10, 350},   {5, 268, 10, 275},          {5, 5, 10, 350},
      {5.01f, 100, 5.01f, 100}, {595, 80, 590, 100},  {595, 88, 590, 95},         {595, 355, 590, 190},
      {595, 100, 590, 100},     {595, 272, 590, 265}, {594.99f, 80, 594.99f, 80},
  };
  // At the left wall an x of 5 or less goes to 10, and at the right wall an x of 595 or more goes
  // to 590; 5.01 and 594.99 are left alone. A mirrored angle is 180 minus the angle, so 100
  // becomes 80. Results close to vertical are pushed further out: 92 would mirror to 88 but ends
  // at 85, and 88 to 92 but ends at 95. A ball already heading away from the wall keeps its angle
  // (80 at the left, 100 at the right), yet 5 at the left still comes out 350.
  for (const Case& c : cases) {
    Ball& ball = MovingBall(c.x, 300, c.angle);
    ball.Update(0, 0, 0);
    EXPECT_EQ(ball.x, c.expectX) << c.x << " at " << c.angle;
    EXPECT_EQ(ball.angle, c.expectAngle) << c.x << " at " << c.angle;
  }
}

TEST_F(BallTest, WallHitThrowsASplashFromWhereTheBallMet) {
  Ball& ball = MovingBall(3, 300, 180);
  ball.Update(0, 0, 0);
  // The trail sparkle took the last star before the move.
  EXPECT_EQ(pools.stars[79].active, 2);
  // The splash is five stars in slots 74 to 78, taken downward from the trail's slot and all at
  // the contact x of 3; slot 73 stays free.
  for (int i = 74; i < 79; ++i) {
    EXPECT_EQ(pools.stars[i].active, 1) << i;
    EXPECT_EQ(pools.stars[i].x, 3) << i;
  }
  EXPECT_EQ(pools.stars[73].active, 0);
}

// The top counts a y of 0 or less, loses the ball and mirrors 300 to 360 − 300 = 60. The bottom
// counts only a y above 650, puts the ball back at 650 and mirrors 60 to 300.
TEST_F(BallTest, TopAndBottomComparisons) {
  struct Case {
    float y, angle;
    int kind;
    float expectY, expectAngle;
  } cases[] = {
      {0, 300, BallLost, 0, 60},  // exactly at the top
      {0.01f, 300, BallMoving, 0.01f, 300},
      {650, 60, BallMoving, 650, 60},  // exactly at the bottom: not past it
      {650.01f, 60, BallMoving, 650, 300},
  };
  for (const Case& c : cases) {
    // Play values are reset for each case because losing a ball changes them, for example taking
    // ballsInPlay from 1 to 0.
    play = PlayValues{};
    play.ballsInPlay = 1;
    play.lives = 3;
    Ball& ball = MovingBall(300, c.y, c.angle);
    ball.Update(0, 0, 0);
    EXPECT_EQ(ball.kind, c.kind) << c.y;
    EXPECT_EQ(ball.y, c.expectY) << c.y;
    EXPECT_EQ(ball.angle, c.expectAngle) << c.y;
  }
}

TEST_F(BallTest, TopEdgeByLayerAndPhase) {
  struct Case {
    int layer, phase, ballsInPlay;
    int expectKind, expectBallsInPlay, expectFade, expectTarget;
    int expectStars;  // the shower takes every star the trail left free, the burst ten
  } cases[] = {
      {FrontLayer, PhasePlaying, 1, BallLost, 0, 0, FrontLayer, 79},
      {FrontLayer, PhaseReady, 3, BallLost, 2, 0, FrontLayer, 79},
      {BackLayer, PhasePlaying, 2, BallLost, 1, 0, BackLayer, 10},
      {BackLayer, PhasePlaying, 1, BallMoving, 1, 10, FrontLayer, 10},
      {FrontLayer, PhaseFrontCleared, 1, BallMoving, 1, 0, FrontLayer, 0},
      {BackLayer, PhaseBackCleared, 1, BallMoving, 1, 0, BackLayer, 0},
  };
  // On the front layer the ball is lost, one fewer ball is in play, and the shower takes the 79
  // slots the trail left. On the back layer a ball that is not the last is lost with a burst of
  // ten, while the last one bounces, starts a fade of 10 toward the front layer and still throws
  // ten. In the two cleared phases the ball only bounces.
  for (const Case& c : cases) {
    // All stars are freed so that the count below sees only this case's throw; thrown stars are
    // active 1, the trail's star 2.
    for (Stars& s : pools.stars) s.active = 0;
    play.playLayer = c.layer;
    play.targetLayer = c.layer;
    play.layerFadeTimer = 0;
    play.playPhase = c.phase;
    play.ballsInPlay = c.ballsInPlay;
    Ball& ball = MovingBall(300, 0, 250);
    // A nonzero timer shows that losing the ball restarts its timer at 0.
    ball.timer = 7;
    ball.Update(0, 0, 0);
    EXPECT_EQ(ball.y, 0);
    EXPECT_EQ(ball.angle, 110);  // bounced in every case
    EXPECT_EQ(ball.kind, c.expectKind) << c.layer << " " << c.phase;
    if (c.expectKind == BallLost) {
      EXPECT_EQ(ball.timer, 0);
    }
    EXPECT_EQ(play.ballsInPlay, c.expectBallsInPlay) << c.layer << " " << c.phase;
    EXPECT_EQ(play.layerFadeTimer, c.expectFade) << c.layer << " " << c.phase;
    EXPECT_EQ(play.targetLayer, c.expectTarget) << c.layer << " " << c.phase;
    // The top edge never changes the layer in play, only the target and the fade.
    EXPECT_EQ(play.playLayer, c.layer);
    int thrown = 0;
    for (const Stars& s : pools.stars) thrown += s.active == 1 ? 1 : 0;
    EXPECT_EQ(thrown, c.expectStars) << c.layer << " " << c.phase;
  }
}

// From y 651 the ball is put back at 650 and 80 is mirrored to 280. On this first trip down, the
// play layer and the target both become the back layer, the fade starts at 10, the music goes from
// 1 to 2 and every background flower is switched on.
TEST_F(BallTest, FirstBottomBounceSwitchesToTheBackLayerWithItsMusicAndFlowers) {
  Ball& ball = MovingBall(300, 651, 80, 0);
  ball.Update(0, 0, 0);
  EXPECT_EQ(ball.y, 650);
  EXPECT_EQ(ball.angle, 280);
  EXPECT_EQ(play.playLayer, BackLayer);
  EXPECT_EQ(play.targetLayer, BackLayer);
  EXPECT_EQ(play.layerFadeTimer, 10);
  EXPECT_EQ(currentMusic, 2);
  for (const BGFlowers& f : pools.bgFlowers) EXPECT_EQ(f.active, 1);
  EXPECT_EQ(ball.speed, 0);  // no speed-up on the way in
  // No pointer is spawned on this bounce, unlike on a bottom bounce made while already on the back
  // layer.
  EXPECT_EQ(pools.pointers[0].active, 0);
}

TEST_F(BallTest, SecondTripKeepsTheBackMusicPlayingAndTheFlowersAlone) {
  // With music 2 already playing, the switch counts as a later trip, so the flowers are not
  // switched on again.
  currentMusic = 2;
  play.playPhase = PhaseFrontCleared;  // the switch happens in any phase
  Ball& ball = MovingBall(300, 651, 80, 0);
  ball.Update(0, 0, 0);
  EXPECT_EQ(play.playLayer, BackLayer);
  EXPECT_EQ(play.layerFadeTimer, 10);
  EXPECT_EQ(currentMusic, 2);
  for (const BGFlowers& f : pools.bgFlowers) EXPECT_EQ(f.active, 0);
}

// 645 + 20 = 665 is past the bottom, so the ball goes back to 650 and its speed rises from 20 to
// 21.
TEST_F(BallTest, BackLayerBottomBounceSpeedsUpWithoutLimitExceptInClearedPhases) {
  play.playLayer = BackLayer;
  Ball& ball = MovingBall(300, 645, 90, 20);
  ball.Update(0, 0, 0);
  EXPECT_EQ(ball.speed, 21);
  EXPECT_EQ(ball.y, 650);
  // The bounce spawns pointer 0 at the contact point with hitPoints −10. No fade starts, because
  // the ball is already on the back layer.
  EXPECT_EQ(pools.pointers[0].active, 1);
  EXPECT_EQ(pools.pointers[0].hitPoints, -10);
  EXPECT_EQ(pools.pointers[0].x, 300);
  EXPECT_EQ(pools.pointers[0].y, 650);
  EXPECT_EQ(play.layerFadeTimer, 0);

  // In either cleared phase the bounce only mirrors 90 to 270: the speed stays 0 and no second
  // pointer appears.
  for (int phase : {PhaseFrontCleared, PhaseBackCleared}) {
    play.playPhase = phase;
    Ball& cleared = MovingBall(300, 651, 90, 0);
    cleared.Update(0, 0, 0);
    EXPECT_EQ(cleared.speed, 0) << phase;
    EXPECT_EQ(cleared.angle, 270) << phase;
  }
  EXPECT_EQ(pools.pointers[1].active, 0);
}

// The glow timer runs from 0 to 30 and wraps, which is 31 values. The table fits 100 × |timer −
// 15| / 15 truncated: timer 2 gives 1300 / 15 = 86, timer 15 gives 0, and timers 0 and 30 give
// 100.
TEST_F(BallTest, GlowCyclesOver31FramesExceptWhileLost) {
  Ball& ball = MovingBall(300, 300, 90);
  struct Step {
    int timer, glow;
  } steps[] = {{1, 93}, {2, 86}, {14, 6}, {15, 0}, {16, 6}, {29, 93}, {30, 100}, {0, 100}, {1, 93}};
  for (const Step& s : steps) {
    ball.Update(0, 0, 0);
    EXPECT_EQ(ball.timer, s.timer);
    EXPECT_EQ(ball.animState, s.glow) << s.timer;
    // Jumping ahead makes the next update land on 14, and the later jump makes it land on 29, just
    // before the wrap.
    if (s.timer == 2) ball.timer = 13;
    if (s.timer == 16) ball.timer = 28;
  }
  // Updating a lost ball leaves animState alone; the marker value 42 shows this.
  ball.kind = BallLost;
  ball.timer = 0;
  ball.animState = 42;
  ball.Update(0, 0, 0);
  EXPECT_EQ(ball.animState, 42);
}

// A served ball is held at (200, 30) under the paddle. The launch click takes the paddle's current
// x of 250, sets y to 40, speed 8 and angle 90, discarding the 45 set before it. The move starts
// only on the next update: 40 + 8 = 48.
TEST_F(BallTest, HeldBallRidesUnderThePaddleAndLaunchesNextFrame) {
  Ball& ball = pools.balls[0];
  ball.Init(ServedBall);
  ball.active = 1;
  ball.Update(0, 0, 0);
  EXPECT_EQ(ball.x, 200);
  EXPECT_EQ(ball.y, 30);
  EXPECT_EQ(ball.kind, BallHeld);
  pools.paddle.x = 250;
  ball.angle = 45;
  ball.Update(0, 0, 1);
  EXPECT_EQ(ball.kind, BallMoving);
  EXPECT_EQ(ball.x, 250);
  EXPECT_EQ(ball.y, 40);
  EXPECT_EQ(ball.speed, 8);
  EXPECT_EQ(ball.angle, 90);
  ball.Update(0, 0, 0);
  EXPECT_FLOAT_EQ(ball.y, 48);
}

// A caught ball rides at the paddle's x of 200 plus its anchorX of −12, which is 188, at y 30. The
// click keeps speed 11 and angle 60, and x stays 188 because the launch frame does not move the
// ball.
TEST_F(BallTest, CaughtBallRidesAtItsOffsetAndKeepsSpeedAndAngleWhenLaunched) {
  Ball& ball = MovingBall(0, 0, 60, 11);
  ball.kind = BallCaught;
  ball.anchorX = -12;
  ball.Update(0, 0, 0);
  EXPECT_EQ(ball.x, 188);
  EXPECT_EQ(ball.y, 30);
  EXPECT_EQ(ball.kind, BallCaught);
  ball.Update(0, 0, 1);
  EXPECT_EQ(ball.kind, BallMoving);
  EXPECT_EQ(ball.speed, 11);
  EXPECT_EQ(ball.angle, 60);
  EXPECT_EQ(ball.x, 188);
}

// The ball's part of a running play frame: the paddle's test, the update, the doors.
void BallFrame(Ball& ball, int clicked) {
  // The paddle is tested before the move and the doors after it, so a ball that moves up into the
  // paddle is caught only on the following frame.
  pools.paddle.CollideBall(ball);
  ball.Update(0, 0, clicked);
  for (const ExitDoor& door : pools.exitDoors) ball.CollideDoor(door);
}

// catchCount 2 allows two catches. Each time, the ball rises from y 45 at speed 8 until the paddle
// catches it within four frames, which uses up one catch. It then sits at y 30 until a click sends
// it off, and five free frames carry it past y 60 without a new catch.
TEST_F(BallTest, EachCatchHoldsTheBallUntilItsClick) {
  play.catchCount = 2;
  Ball& ball = MovingBall(200, 45, 270, 8);
  // The loop values are the catches left after each catch: 2 becomes 1, then 0.
  for (int catchesLeft : {1, 0}) {
    for (int frame = 0; frame < 4 && ball.kind == BallMoving; ++frame) BallFrame(ball, 0);
    ASSERT_EQ(ball.kind, BallCaught) << catchesLeft;
    EXPECT_EQ(play.catchCount, catchesLeft);
    BallFrame(ball, 0);
    EXPECT_EQ(ball.kind, BallCaught);
    EXPECT_EQ(ball.y, 30);

    BallFrame(ball, 1);
    EXPECT_EQ(ball.kind, BallMoving);
    EXPECT_EQ(ball.y, 40);  // clear of the paddle's box, as a served ball starts
    for (int frame = 0; frame < 5; ++frame) BallFrame(ball, 0);
    EXPECT_EQ(ball.kind, BallMoving) << catchesLeft;
    EXPECT_EQ(play.catchCount, catchesLeft);
    EXPECT_GT(ball.y, 60);

    // Sent back up to the paddle for the next catch.
    ball.x = 200;
    ball.y = 45;
    ball.angle = 270;
  }
}

// For each speed from 6 to 60, the ball starts just below the paddle or a top door and heads up.
// After the door and paddle tests it must still be in play, resting against the box at y 15 for
// the doors or y 30 for the paddle, and heading down. The doors mirror the angle exactly, so 260
// becomes 100.
TEST_F(BallTest, ABallOfAnySpeedBouncesOffThePaddleAndTheTopDoorsInsteadOfPassingThem) {
  pools.exitDoors[2].Init(StageDoors[2]);
  pools.exitDoors[3].Init(StageDoors[3]);
  struct Case {
    const char* name;
    bool door;
    float x, y, angle;
  } cases[] = {
      {"paddle", false, 205, 31, 265},   // just below the paddle's box, heading up past it
      {"left door", true, 60, 13, 260},  // just below a top door's box
      {"right door", true, 540, 13, 280},
  };
  for (const Case& c : cases) {
    for (int speed = 6; speed <= 60; ++speed) {
      // The same move with nothing to meet: the path a ball follows in the open.
      Ball open = MovingBall(c.x, c.y, c.angle, static_cast<float>(speed));
      // The open ball is a copy of slot 0; the paddle and doors are switched off only for its
      // update, then switched back on.
      pools.paddle.active = 0;
      pools.exitDoors[2].active = pools.exitDoors[3].active = 0;
      open.Update(0, 0, 0);
      pools.paddle.active = 1;
      pools.exitDoors[2].active = pools.exitDoors[3].active = 1;
      // At high speeds the open move passes the top edge: from y 13 at angle 260 and speed 60 it
      // reaches about 13 − 59 = −46 and is lost. Play is therefore reset before the real ball
      // moves.
      play = PlayValues{};
      play.ballsInPlay = 1;
      play.lives = 3;

      Ball& ball = MovingBall(c.x, c.y, c.angle, static_cast<float>(speed));
      ball.Update(0, 0, 0);
      // Up to speed 12 the update follows the open path exactly, so the contact is left to the
      // door and paddle calls that follow.
      if (speed <= 12) {
        EXPECT_EQ(ball.x, open.x) << c.name << " at speed " << speed;
        EXPECT_EQ(ball.y, open.y) << c.name << " at speed " << speed;
      }
      // The rest of this frame, and the paddle's test of the next.
      for (const ExitDoor& door : pools.exitDoors) ball.CollideDoor(door);
      pools.paddle.CollideBall(ball);

      EXPECT_EQ(ball.kind, BallMoving) << c.name << " at speed " << speed;
      EXPECT_EQ(play.ballsInPlay, 1) << c.name << " at speed " << speed;
      EXPECT_EQ(ball.y, c.door ? 15 : 30) << c.name << " at speed " << speed;
      EXPECT_GT(ball.angle, 0) << c.name << " at speed " << speed;
      EXPECT_LT(ball.angle, 180) << c.name << " at speed " << speed;  // heading down again
      if (c.door) {
        EXPECT_EQ(ball.angle, 360 - c.angle) << c.name << " at speed " << speed;
      }
    }
  }
}

// With ballsInPlay already 0, each of 30 updates scales the ball to update + 1 and fades it by
// 1/30 without moving it; update 15, for example, gives scale 16 and alpha 0.5. The 31st update
// frees the ball, parks it at y −999 and, since no ball is left, starts the miss timer at 180
// without taking a life.
TEST_F(BallTest, LostBallGrowsFadesAndIsFreedOnIts31stUpdate) {
  Ball& ball = MovingBall(300, 0, 270);
  ball.kind = BallLost;
  ball.timer = 0;
  play.ballsInPlay = 0;
  for (int update = 1; update <= 30; ++update) {
    ball.Update(0, 0, 0);
    ASSERT_EQ(ball.active, 1) << update;
    EXPECT_FLOAT_EQ(ball.scaleX, update + 1.0f) << update;
    EXPECT_FLOAT_EQ(ball.scaleY, update + 1.0f) << update;
    EXPECT_FLOAT_EQ(ball.alpha, 1 - update / 30.0f) << update;
    EXPECT_EQ(ball.x, 300);
    EXPECT_EQ(ball.y, 0);
  }
  EXPECT_EQ(play.missTimer, 0);
  ball.Update(0, 0, 0);
  EXPECT_EQ(ball.active, 0);
  EXPECT_EQ(ball.y, -999);
  EXPECT_EQ(play.missTimer, 180);
  EXPECT_EQ(play.playPhase, PhasePlaying);
  EXPECT_EQ(play.lives, 3);
}

// A timer of 30 makes the next update the freeing one. With no ball left and one life, the phase
// turns to game over with a phase timer of 600; with another ball still in play, neither the miss
// timer nor the phase changes.
TEST_F(BallTest, FreeingTheLastLostBallStartsTheMissTimerAndOnTheLastLifeTheGameOver) {
  struct Case {
    int ballsInPlay, lives, expectMiss, expectPhase, expectPhaseTimer;
  } cases[] = {
      {0, 3, 180, PhasePlaying, 0},
      {0, 1, 180, PhaseGameOver, 600},
      {1, 1, 0, PhasePlaying, 0},  // another ball is still in play
  };
  for (const Case& c : cases) {
    play = PlayValues{};
    play.ballsInPlay = c.ballsInPlay;
    play.lives = c.lives;
    Ball& ball = MovingBall(300, 0, 270);
    ball.kind = BallLost;
    ball.timer = 30;
    ball.Update(0, 0, 0);
    EXPECT_EQ(ball.active, 0);
    EXPECT_EQ(play.missTimer, c.expectMiss) << c.ballsInPlay << " " << c.lives;
    EXPECT_EQ(play.playPhase, c.expectPhase) << c.ballsInPlay << " " << c.lives;
    EXPECT_EQ(play.phaseTimer, c.expectPhaseTimer) << c.ballsInPlay << " " << c.lives;
  }
}

// Updating an inactive ball does nothing, even with a click: no move, no timer step and no trail
// star.
TEST_F(BallTest, FreeBallIsNotUpdated) {
  Ball& ball = MovingBall(300, 300, 90, 8);
  ball.active = 0;
  ball.Update(0, 0, 1);
  EXPECT_EQ(ball.y, 300);
  EXPECT_EQ(ball.timer, 0);
  EXPECT_EQ(pools.stars[79].active, 0);
}

// The bottom door in slot 0 sends the ball up to y 610, and the top door in slot 2 sends it down
// to y 15; both mirror the angle as 360 minus it. The boundary pairs show each door's reach: at
// the bottom door, y 631 hits and 630.9 misses, and x 302 hits while 302.01 falls in the gap; at
// the top door, x 102 and y 12 hit, while 102.01 and 12.01 miss.
TEST_F(BallTest, DoorsSendTheBallBackByItsHeight) {
  ExitDoor& bottom = pools.exitDoors[0];
  bottom.Init(StageDoors[0]);
  ExitDoor& top = pools.exitDoors[2];
  top.Init(StageDoors[2]);

  struct Case {
    const ExitDoor* door;
    float x, y, angle;
    float expectY, expectAngle;
  } cases[] = {
      {&bottom, 200, 631, 80, 610, 280},  // edge to edge with the door's hit box
      {&bottom, 200, 630.9f, 80, 630.9f, 80}, {&bottom, 295 + 7, 640, 100, 610, 260},
      {&bottom, 302.01f, 640, 100, 640, 100},  // in the gap
      {&top, 102, 12, 250, 15, 110},          {&top, 102.01f, 12, 250, 12, 250},
      {&top, 60, 12.01f, 250, 12.01f, 250},
  };
  for (const Case& c : cases) {
    Ball& ball = MovingBall(c.x, c.y, c.angle);
    ball.CollideDoor(*c.door);
    EXPECT_EQ(ball.y, c.expectY) << c.x << " " << c.y;
    EXPECT_EQ(ball.angle, c.expectAngle) << c.x << " " << c.y;
  }

  // A lost ball on a top door is moved and mirrored but stays lost.
  Ball& lost = MovingBall(80, 5, 250);
  lost.kind = BallLost;
  lost.CollideDoor(top);
  EXPECT_EQ(lost.y, 15);
  EXPECT_EQ(lost.kind, BallLost);

  // An inactive door is ignored.
  bottom.active = 0;
  Ball& ball = MovingBall(200, 640, 80);
  ball.CollideDoor(bottom);
  EXPECT_EQ(ball.y, 640);
}

// The effects started since the last call, by file name.
std::vector<std::string> EffectsPlayed() {
  // Only Start calls count. The log is cleared afterwards, so the next call sees only effects
  // started since then.
  std::vector<std::string> played;
  for (const auto& call : platform::headless::SoundCalls())
    if (call.kind == platform::headless::SoundCallKind::Start) played.push_back(call.clip);
  platform::headless::ClearSoundCalls();
  return played;
}

TEST_F(BallTest, EachEdgeAndDoorPlaysItsOwnEffect) {
  // The clips are named by their embedded asset paths, so the assets are registered and the
  // effects loaded before any case runs.
  RegisterEmbeddedAssets();
  LoadEffectSounds();
  currentMusic = 2;  // no music change at the bottom edge
  pools.exitDoors[0].Init(StageDoors[0]);
  const std::string bound2 = "incbin::sounds/bound2.wav";
  const std::string pan = "incbin::sounds/bubblepan1.wav";
  struct Case {
    int layer, ballsInPlay;
    float x, y;
    std::vector<std::string> expect;
  } cases[] = {
      {FrontLayer, 1, 5, 300, {bound2}},   {FrontLayer, 1, 595, 300, {bound2}}, {FrontLayer, 1, 300, 0, {pan}},
      {BackLayer, 2, 300, 0, {}},  // lost silently
      {BackLayer, 1, 300, 0, {}},  // the last ball bounces silently
      {FrontLayer, 1, 400, 651, {bound2}}, {BackLayer, 1, 400, 651, {bound2}},  {FrontLayer, 1, 300, 300, {}},
  };
  // The walls, and the bottom edge on either layer, play bound2. The front top edge plays the
  // bubble pan, the back top edge is silent whether the ball is lost or bounces, and open space
  // plays nothing.
  for (const Case& c : cases) {
    play.playLayer = c.layer;
    play.ballsInPlay = c.ballsInPlay;
    // Drains the effects left from the previous case, so only this case's effects are compared.
    EffectsPlayed();
    MovingBall(c.x, c.y, 80).Update(0, 0, 0);
    EXPECT_EQ(EffectsPlayed(), c.expect) << c.layer << " " << c.x << "," << c.y;
  }
  // A ball edge to edge with the bottom door's hit box plays the bubble hit effect.
  MovingBall(200, 631, 80).CollideDoor(pools.exitDoors[0]);
  EXPECT_EQ(EffectsPlayed(), std::vector<std::string>{"incbin::sounds/bubblehit.wav"});
}

// AngleBetween gives the direction of the first point as seen from the second, in degrees from 0
// up to 360: (1, 1) from the origin is 45, (1, −1) is 315, and coincident points give 0.
TEST(BallAngleTest, AngleBetweenCoversTheQuadrantsAndTheAxes) {
  struct Case {
    float x1, y1, x2, y2, expect;
  } cases[] = {
      {1, 1, 0, 0, 45},   {-1, 1, 0, 0, 135},      {-1, -1, 0, 0, 225},      {1, -1, 0, 0, 315},
      {0, 0, 0, 0, 0},    {1, 0, 0, 0, 0},         {-1, 0, 0, 0, 180},       {0, 1, 0, 0, 90},
      {0, -1, 0, 0, 270}, {110, 100, 100, 100, 0}, {100, 90, 100, 100, 270},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(Ball::AngleBetween(c.x1, c.y1, c.x2, c.y2), c.expect) << c.x1 << "," << c.y1;
  // An offset of x 1 and y −1000 is nearly straight along the negative y axis, and its result
  // lands between 270 and 360.
  float steep = Ball::AngleBetween(1, -1000, 0, 0);
  EXPECT_GT(steep, 270);
  EXPECT_LT(steep, 360);
}

}  // namespace
