#pragma once
#include <cmath>

#include "playfield/field_object.h"

// WithinRadius of two centres, with a box test first: a pair farther apart than the radius along
// either axis is rejected without the square root. The box never rejects a pair the radius test
// would accept, since the distance is at least the larger of the two axis differences.
inline bool InContact(const FieldObject& a, const FieldObject& b, float radius) {
  if (std::fabs(b.x - a.x) > radius || std::fabs(b.y - a.y) > radius) return false;
  return FieldObject::WithinRadius(a.x, a.y, b.x, b.y, radius) != 0;
}
