#pragma once
#include "playfield/bubble_kinds.h"
#include "playfield/field_object.h"

class Bubble : public FieldObject {
 public:
  // One frame of a front-layer bubble.
  virtual void Update();
  // One frame of a back-layer bubble steering toward a point of the girl.
  virtual void FollowAnchor(float targetX, float targetY);
  virtual void BreedAndGrow();
  // Contact with another bubble of the same pool.
  virtual void BounceOffBubble(Bubble& other);
};
