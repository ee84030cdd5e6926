#pragma once
#include "playfield/field_object.h"

// Motion states, kept in active.
constexpr int StarThrown = 1;
constexpr int StarSparkle = 2;

// The frames a thrown star and a sparkle live; a sparkle fades out over its life.
constexpr int ThrownLife = 120;
constexpr int SparkleLife = 10;

// A sparkle particle; kind is the frame of the stars image it shows.
class Stars : public FieldObject {
 public:
  virtual void Update();
};
