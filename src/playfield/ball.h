#pragma once
#include "playfield/field_object.h"

class Bubble;
class ExitDoor;

// Ball states, kept in kind.
constexpr int BallHeld = 101;
constexpr int BallMoving = 102;
constexpr int BallCaught = 103;
constexpr int BallLost = 109;

// Every ball as a serve sets it up: free, held, and waiting far from everything.
// clang-format off
inline constexpr FieldValues ServedBall = {
    .kind = BallHeld, .speed = 6, .angle = 90, .halfWidth = 10, .halfHeight = 10, .hitHalfWidth = 7,
    .hitHalfHeight = 7, .x = -1000, .rotation = 270, .scaleX = 1, .scaleY = 1, .alpha = 1};
// clang-format on

class Ball : public FieldObject {
 public:
  // Only clicked is read; the pointer's position reaches the ball through the paddle.
  virtual void Update(int mouseX, int mouseY, int clicked);
  virtual void CollideDoor(const ExitDoor& door);
  virtual void CollideBubble(Bubble& bubble);
  // Direction in which (x1, y1) lies as seen from (x2, y2), 0 up to 360, y down.
  static float AngleBetween(float x1, float y1, float x2, float y2);

 private:
  // The steps of a frame.
  void StepGlow();
  void Fly();
  void MeetSideWall();
  void MeetTopEdge();
  void MeetBottomEdge();
  void StepLostAnimation();
  // The steps of a bubble test.
  bool TouchesAnew(Bubble& bubble) const;
  void HitBubble(Bubble& bubble) const;
  static void DamageBubble(Bubble& bubble);
  void TurnOffBubble(Bubble& bubble);
  void PopBubble(Bubble& bubble);
  void ReleaseItem(const Bubble& bubble);
};
