#pragma once
#include "playfield/field_object.h"

class BGFlowers : public FieldObject {
 public:
};
