#pragma once
#include "playfield/field_object.h"

class Pointer : public FieldObject {
 public:
};
