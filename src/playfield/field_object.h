#pragma once
#include "platform/image.h"

// The 23 fields that Init sets, in field order. As Init's argument it names each value; every value
// left out is 0.
struct FieldValues {
  int active = 0;
  int kind = 0;
  float vx = 0;
  float vy = 0;
  float speed = 0;
  float angle = 0;
  int halfWidth = 0;
  int halfHeight = 0;
  int hitHalfWidth = 0;
  int hitHalfHeight = 0;
  float x = 0;
  float y = 0;
  float extraFloat = 0;
  float rotation = 0;
  float scaleX = 0;
  float scaleY = 0;
  float alpha = 0;
  int bounceSpeed = 0;
  int hitPoints = 0;
  int maxHitPoints = 0;
  int extraInt = 0;
  int animState = 0;
  int timer = 0;
};

// The one record every playfield object is made of. Subclasses add
// operations only, never fields, so pools can be reset by plain assignment.
class FieldObject : public FieldValues {
 public:
  virtual ~FieldObject() = default;

  virtual void Init(int active, int kind, float vx, float vy, float speed, float angle, int halfWidth, int halfHeight,
                    int hitHalfWidth, int hitHalfHeight, float x, float y, float extraFloat, float rotation,
                    float scaleX, float scaleY, float alpha, int bounceSpeed, int hitPoints, int maxHitPoints,
                    int extraInt, int animState, int timer);
  // The same by name: ball.Init({.active = 1, .kind = BallMoving, .speed = 8, ...}).
  void Init(const FieldValues& values);
  virtual void Draw();
  virtual void DrawFrame(int frame);
  static int BoxesOverlap(float x1, float y1, float halfWidth1, float halfHeight1, float x2, float y2, float halfWidth2,
                          float halfHeight2);
  static int WithinRadius(float x1, float y1, float x2, float y2, float radius);

  int anchorX = 0;
  int swaySpeed = 0;
  platform::Image image;
  int hitLatch = 0;
};
