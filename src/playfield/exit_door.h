#pragma once
#include "playfield/field_object.h"

class ExitDoor : public FieldObject {
 public:
};
