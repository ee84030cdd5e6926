// The paddle's moves, bounces and catches, and the sliding bottom doors.
#include <gtest/gtest.h>

#include "playfield/ball.h"
#include "playfield/exit_door.h"
#include "playfield/paddle.h"
#include "playfield/play_values.h"
#include "playfield/stage_setup.h"
#include "shared_state/effects_and_music.h"
#include "shell/embedded_assets.h"
#include "test_support.h"

namespace {

// The paddle as a stage sets it up, at x 200.
Paddle FreshPaddle() {
  Paddle p;
  p.Init(StagePaddle);
  return p;
}

// Builds an active ball with speed 8, angle 270, a drawn half size of 10 and a smaller hit half
// size of 7. No bounce below ever yields 270, so the tests read an angle other than 270 as a
// bounce.
Ball MovingBall(float x, float y, int state = BallMoving) {
  Ball b;
  b.Init({.active = 1,
          .kind = state,
          .speed = 8,
          .angle = 270,
          .halfWidth = 10,
          .halfHeight = 10,
          .hitHalfWidth = 7,
          .hitHalfHeight = 7,
          .x = x,
          .y = y,
          .scaleX = 1,
          .scaleY = 1,
          .alpha = 1});
  return b;
}

ExitDoor BottomHalf(float x) {
  // Copies the first door entry and overrides only x. Slide sets x from the opening alone, so the
  // start x has no effect on where a half ends up.
  FieldValues values = StageDoors[0];
  values.x = x;
  ExitDoor d;
  d.Init(values);
  return d;
}

}  // namespace

class PaddleTest : public HeadlessTest {
 protected:
  // Plays of the paddle's bounce sound since the last call.
  int BouncePlays() {
    // Counts only Start calls for the bounce clip, then clears the record. Each call therefore
    // reports plays since the previous call, and a first call throws away earlier plays.
    int plays = 0;
    for (const auto& call : platform::headless::SoundCalls())
      plays += call.kind == platform::headless::SoundCallKind::Start && call.clip == "incbin::sounds/bound1.wav";
    platform::headless::ClearSoundCalls();
    return plays;
  }
};

// Pointer x 0 through 600 places the paddle exactly there. 601, 1023 and -1 are ignored rather
// than clamped, so the paddle stays at its start of 200, and y stays 10 in every case.
TEST_F(PaddleTest, MoveToFollowsThePointerOnlyWithinTheField) {
  struct Case {
    int pointerX;
    float paddleX;
  } cases[] = {{0, 0}, {600, 600}, {601, 200}, {1023, 200}, {-1, 200}, {333, 333}};
  for (const Case& c : cases) {
    Paddle p = FreshPaddle();
    p.MoveTo(c.pointerX);
    EXPECT_EQ(p.x, c.paddleX) << c.pointerX;
    EXPECT_EQ(p.y, 10);
  }
}

// With the default half width 40 the step is 60 over 40 div 2, so 3 degrees per pixel of offset,
// truncated: 210 gives 90-30=60, 200.1 gives 89.7 then 89, 180.1 gives 149.7 then 149. Offsets of
// 20 and beyond clamp to 30 or 150. The ball is set to y 30 and keeps its x, kind and speed.
TEST_F(PaddleTest, BounceAngleFollowsTheHitOffsetWithinThirtyToOneFiftyDegrees) {
  struct Case {
    float ballX;
    float angle;
  } cases[] = {
      {200, 90}, {210, 60},  {190, 120},    {200.1f, 89}, {199.9f, 90}, {219.9f, 30}, {220, 30}, {240, 30},
      {250, 30}, {180, 150}, {180.1f, 149}, {160, 150},   {150, 150},   {201, 87},    {199, 93},
  };
  for (const Case& c : cases) {
    Paddle p = FreshPaddle();
    Ball b = MovingBall(c.ballX, 25);
    p.CollideBall(b);
    EXPECT_EQ(b.angle, c.angle) << c.ballX;
    EXPECT_EQ(b.y, 30) << c.ballX;
    EXPECT_EQ(b.x, c.ballX);
    EXPECT_EQ(b.kind, BallMoving);
    EXPECT_EQ(b.speed, 8);
  }
}

TEST_F(PaddleTest, TheAngleStepIsTheWholeHalfOfTheHalfWidth) {
  // 41 div 2 is 20, so 20 pixels of offset still reach the 30-degree clamp; a divisor of 20.5 would give 31.
  struct Case {
    float ballX;
    float angle;
  } cases[] = {{220, 30}, {180, 150}, {210, 60}, {215, 45}};
  for (const Case& c : cases) {
    Paddle p = FreshPaddle();
    // 41 still halves to 20, so every case gives the same angle it would with the default width.
    p.halfWidth = 41;
    Ball b = MovingBall(c.ballX, 25);
    p.CollideBall(b);
    EXPECT_EQ(b.angle, c.angle) << c.ballX;
  }
}

// Edges that only touch still count. The ball at y 30 touches from paddle y 10 plus half heights
// 10 and 10, and x 250 touches from 200 plus 40 plus 10.
TEST_F(PaddleTest, OnlyTheBallsDrawnBoxCounts) {
  struct Case {
    float x, y;
    bool bounced;
  } cases[] = {
      // 250 and 150 touch with the drawn half width 10; the hit half width 7 would miss them.
      {200, 30, true}, {200, 30.5f, false}, {250, 20, true},  {250.5f, 20, false},
      {150, 20, true}, {149.5f, 20, false}, {200, -10, true}, {200, -10.5f, false},
  };
  for (const Case& c : cases) {
    Paddle p = FreshPaddle();
    Ball b = MovingBall(c.x, c.y);
    p.CollideBall(b);
    EXPECT_EQ(b.angle != 270, c.bounced) << c.x << "," << c.y;
    EXPECT_EQ(b.y, c.bounced ? 30 : c.y) << c.x << "," << c.y;
  }

  // A ball whose active is 0 is skipped entirely, even when its box overlaps the paddle.
  Paddle p = FreshPaddle();
  Ball freed = MovingBall(200, 20);
  freed.active = 0;
  p.CollideBall(freed);
  EXPECT_EQ(freed.y, 20);
  EXPECT_EQ(freed.angle, 270);
}

// Held, caught and lost balls still bounce: 190 is offset -10, giving 120, and y is set to 30.
// Their kind and anchorX are kept, and no catch is spent.
TEST_F(PaddleTest, TheBallsStateIsNotTestedForTheBounce) {
  for (int state : {BallHeld, BallCaught, BallLost}) {
    Paddle p = FreshPaddle();
    play.catchCount = 3;
    Ball b = MovingBall(190, 22, state);
    b.anchorX = -10;
    p.CollideBall(b);
    EXPECT_EQ(b.y, 30) << state;
    EXPECT_EQ(b.angle, 120) << state;
    EXPECT_EQ(b.kind, state);
    EXPECT_EQ(b.anchorX, -10);
    EXPECT_EQ(play.catchCount, 3);
  }
}

// With the paddle at 300, ball 0 is offset -7.6: angle 90+22.8 truncates to 112, and anchorX
// truncates to -7. Ball 1 is offset 12.9: angle 90-38.7 gives 51, anchorX 12. The two catches run
// out before ball 2, so it stays moving with anchorX 0.
TEST_F(PaddleTest, CatchesTakeMovingBallsInPoolOrderWhileCatchesLast) {
  Paddle p = FreshPaddle();
  p.MoveTo(300);
  play.catchCount = 2;
  Ball balls[3] = {MovingBall(292.4f, 20), MovingBall(312.9f, 28), MovingBall(300, 25)};
  for (Ball& b : balls) p.CollideBall(b);
  EXPECT_EQ(play.catchCount, 0);
  EXPECT_EQ(balls[0].kind, BallCaught);
  EXPECT_EQ(balls[0].anchorX, -7);
  EXPECT_EQ(balls[1].kind, BallCaught);
  EXPECT_EQ(balls[1].anchorX, 12);
  EXPECT_EQ(balls[2].kind, BallMoving);
  EXPECT_EQ(balls[2].anchorX, 0);
  for (const Ball& b : balls) EXPECT_EQ(b.y, 30);
  EXPECT_EQ(balls[0].angle, 112);
  EXPECT_EQ(balls[1].angle, 51);

  // Riding under the paddle, the caught ball's angle follows the paddle's new place.
  p.MoveTo(320);
  p.CollideBall(balls[0]);
  EXPECT_EQ(balls[0].kind, BallCaught);
  EXPECT_EQ(balls[0].anchorX, -7);
  EXPECT_EQ(balls[0].angle, 150);
}

TEST_F(PaddleTest, OnlyAMovingBallNeverCaughtSoundsItsBounce) {
  // The clip has to be registered and loaded before any play can be recorded. The first
  // BouncePlays call discards whatever loading recorded.
  RegisterEmbeddedAssets();
  LoadEffectSounds();
  BouncePlays();
  Paddle p = FreshPaddle();
  Ball moving = MovingBall(200, 25);
  p.CollideBall(moving);
  EXPECT_EQ(BouncePlays(), 1);

  Ball once = MovingBall(200, 25);
  // A nonzero anchorX still gives the normal angle, but no sound plays.
  once.anchorX = 4;  // caught and launched earlier this serve
  p.CollideBall(once);
  EXPECT_EQ(once.angle, 90);
  EXPECT_EQ(BouncePlays(), 0);

  for (int state : {BallHeld, BallCaught, BallLost}) {
    Ball b = MovingBall(200, 25, state);
    p.CollideBall(b);
    EXPECT_EQ(BouncePlays(), 0) << state;
  }
  // y 31 is half a pixel past the touching limit of 30, so there is no contact and no sound.
  Ball away = MovingBall(200, 31);
  p.CollideBall(away);
  EXPECT_EQ(BouncePlays(), 0);

  // A catch sounds like a bounce.
  play.catchCount = 1;
  Ball caught = MovingBall(200, 25);
  p.CollideBall(caught);
  EXPECT_EQ(caught.kind, BallCaught);
  EXPECT_EQ(BouncePlays(), 1);
}

class DoorTest : public HeadlessTest {};

// Slide sets x to 150 minus 5 times doorOpen for side 0, and 450 plus 5 times doorOpen for any
// other side, with 7 acting like 1. For example 0.4 gives 148 and 452, and 100 gives -350 and 950,
// with no clamp.
TEST_F(DoorTest, BottomHalvesSlideOutwardFiveUnitsPerOpeningWithNoLimit) {
  struct Case {
    float doorOpen;
    float left, right;
  } cases[] = {{0, 150, 450}, {2, 140, 460}, {0.4f, 148, 452}, {0.1f, 149.5f, 450.5f}, {100, -350, 950}};
  for (const Case& c : cases) {
    play.doorOpen = c.doorOpen;
    ExitDoor left = BottomHalf(0), right = BottomHalf(0), other = BottomHalf(0);
    left.Slide(0);
    right.Slide(1);
    other.Slide(7);
    EXPECT_EQ(left.x, c.left) << c.doorOpen;
    EXPECT_EQ(right.x, c.right) << c.doorOpen;
    EXPECT_EQ(other.x, c.right) << c.doorOpen;
    EXPECT_EQ(left.y, 640);
  }
}

// At 0.4 the halves sit at 148 and 452, and both hit boxes still reach a 7-wide ball at x 300. At
// 0.5 they sit at 145 and 455 and miss it.
TEST_F(DoorTest, TheGapLetsABallThroughUntouchedOnlyAboveFourTenths) {
  for (float doorOpen : {0.4f, 0.5f}) {
    play.doorOpen = doorOpen;
    ExitDoor left = BottomHalf(150), right = BottomHalf(450);
    left.Slide(0);
    right.Slide(1);
    int touches = 0;
    for (const ExitDoor* d : {&left, &right})
      touches += FieldObject::BoxesOverlap(300, 640, 7, 7, d->x, d->y, static_cast<float>(d->hitHalfWidth),
                                           static_cast<float>(d->hitHalfHeight));
    // The loop values are float literals, so comparing against 0.4f matches exactly.
    EXPECT_EQ(touches, doorOpen == 0.4f ? 2 : 0) << doorOpen;
  }
}

TEST_F(DoorTest, AFreeDoorStaysPut) {
  // Opening 3 would put an active left half at 135, so staying at 150 shows that active values 0
  // and -1 skip the slide.
  play.doorOpen = 3;
  for (int active : {0, -1}) {
    ExitDoor d = BottomHalf(150);
    d.active = active;
    d.Slide(0);
    EXPECT_EQ(d.x, 150);
  }
}
