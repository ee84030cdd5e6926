#pragma once
#include "playfield/field_object.h"

class Ball;

class Paddle : public FieldObject {
 public:
  // x is the pointer's screen x, taken as a playfield x as it is.
  virtual void MoveTo(int x);
  virtual void CollideBall(Ball& ball);
};
