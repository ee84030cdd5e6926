#pragma once
#include "playfield/field_object.h"

// Motion states, kept in active.
constexpr int StarThrown = 1;
constexpr int StarSparkle = 2;

// A sparkle lives this many frames, fading out over its life.
constexpr int SparkleLife = 10;

// A sparkle particle; kind is the frame of the stars image it shows.
class Stars : public FieldObject {
 public:
  virtual void Update();
};
