#pragma once
#include "playfield/field_object.h"

constexpr int BottomDoor = 80;
constexpr int TopDoor = 81;

class ExitDoor : public FieldObject {
 public:
  // side 0 is the left bottom half, any other side the right one.
  virtual void Slide(int side);
};
