#pragma once
#include "playfield/field_object.h"

// Motion states, kept in active.
constexpr int PopupNew = 1;
constexpr int PopupRising = 2;

// Values that show an item's banner instead of digits.
constexpr int IconSpeedUp = -10;
constexpr int IconSlowDown = -20;
constexpr int IconSplit = -30;
constexpr int IconCatch = -40;

// A floating points popup. Its x and y are screen coordinates, unlike every
// other playfield object's.
class Pointer : public FieldObject {
 public:
  virtual void Update();
  virtual void DrawPoints();
};
