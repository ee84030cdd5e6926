#pragma once
#include "playfield/field_object.h"

class Stars : public FieldObject {
 public:
};
