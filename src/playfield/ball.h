#pragma once
#include "playfield/field_object.h"

class Ball : public FieldObject {
 public:
};
