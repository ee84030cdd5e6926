#pragma once
#include "playfield/field_object.h"

class Paddle : public FieldObject {
 public:
};
