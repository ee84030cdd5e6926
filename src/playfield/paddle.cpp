#include "playfield/paddle.h"

#include "platform/degree_math.h"
#include "playfield/ball.h"
#include "playfield/field_edges.h"
#include "playfield/play_values.h"
#include "shared_state/effects_and_music.h"

namespace {
// A ball leaves the paddle straight down (90 degrees) from its middle, turned this far for each quarter
// of the paddle's width it meets off the middle, and never flatter than the two limits.
constexpr float TurnPerQuarter = 60.0f;
constexpr float LeastLeaveAngle = 30;
constexpr float MostLeaveAngle = 150;
}  // namespace

void Paddle::MoveTo(int newX) {
  if (newX >= 0 && newX <= FieldWidth) x = static_cast<float>(newX);
}

void Paddle::CollideBall(Ball& ball) {
  if (ball.active <= 0) return;
  // The ball's drawn box, not its hit box; its state is not looked at here.
  if (!BoxesOverlap(x, y, static_cast<float>(halfWidth), static_cast<float>(halfHeight), ball.x, ball.y,
                    static_cast<float>(ball.halfWidth), static_cast<float>(ball.halfHeight)))
    return;
  // A ball that was once caught keeps its offset until the next serve, and
  // bounces silently.
  if (ball.kind == BallMoving && ball.anchorX == 0) PlaySoundEffect(SeBound1);
  ball.y = y + static_cast<float>(2 * halfHeight);
  float offset = ball.x - x;
  ball.angle = platform::FloorReal(90.0f - offset / static_cast<float>(halfWidth / 2) * TurnPerQuarter);
  if (ball.angle < LeastLeaveAngle) ball.angle = LeastLeaveAngle;
  if (ball.angle > MostLeaveAngle) ball.angle = MostLeaveAngle;
  if (play.catchCount > 0 && ball.kind == BallMoving) {
    play.catchCount -= 1;
    ball.kind = BallCaught;
    ball.anchorX = platform::TruncateToInt(ball.x - x);
  }
}
