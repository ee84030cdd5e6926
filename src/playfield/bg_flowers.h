#pragma once
#include "playfield/field_object.h"

// A large translucent shape turning on the background; drawn with frame selectedGirl.
class BGFlowers : public FieldObject {
 public:
  virtual void Respawn();
  virtual void Update();
};
