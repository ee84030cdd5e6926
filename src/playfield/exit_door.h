#pragma once
#include "playfield/field_object.h"

constexpr int BottomDoor = 80;
constexpr int TopDoor = 81;

class ExitDoor : public FieldObject {
 public:
  // side 0 is the left bottom half, any other side the right one.
  virtual void Slide(int side);
};

// The bottom halves' x while the doors are closed; each step they open slides each this far out.
constexpr float LeftHalfClosedX = 150;
constexpr float RightHalfClosedX = 450;
constexpr float DoorStepWidth = 5;
