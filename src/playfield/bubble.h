#pragma once
#include "playfield/field_object.h"

class Bubble : public FieldObject {
 public:
};
