/*
 * Sets up, draws and tests playfield objects. Both Init forms end in the by-name one, which
 * overwrites the 23 FieldValues fields and zeroes the three extra ints while the image is kept.
 * DrawFrame loads the object's own turn, scale and alpha into the pen before each draw, so the pen
 * is left holding them. The two static tests are the shared geometry for collisions.
 */
#include "playfield/field_object.h"

#include "platform/degree_math.h"
#include "platform/drawing.h"
#include "shared_state/game_dimensions.h"

void FieldObject::Init(int active_, int kind_, float vx_, float vy_, float speed_, float angle_, int halfWidth_,
                       int halfHeight_, int hitHalfWidth_, int hitHalfHeight_, float x_, float y_, float extraFloat_,
                       float rotation_, float scaleX_, float scaleY_, float alpha_, int bounceSpeed_, int hitPoints_,
                       int maxHitPoints_, int extraInt_, int animState_, int timer_) {
  Init(FieldValues{active_,   kind_,      vx_,          vy_,           speed_,
                   angle_,    halfWidth_, halfHeight_,  hitHalfWidth_, hitHalfHeight_,
                   x_,        y_,         extraFloat_,  rotation_,     scaleX_,
                   scaleY_,   alpha_,     bounceSpeed_, hitPoints_,    maxHitPoints_,
                   extraInt_, animState_, timer_});
}

void FieldObject::Init(const FieldValues& values) {
  // Assigns only the FieldValues part, so image keeps whatever picture it already had.
  static_cast<FieldValues&>(*this) = values;
  anchorX = 0;
  swaySpeed = 0;
  hitLatch = 0;
}

void FieldObject::Draw() { DrawFrame(0); }

void FieldObject::DrawFrame(int frame) {
  if (active <= 0) return;
  platform::SetDrawRotation(rotation);
  platform::SetDrawScale(scaleX, scaleY);
  platform::SetDrawAlpha(alpha);
  platform::SetBlendMode(platform::AlphaBlend);
  // Object coordinates are playfield coordinates; the field's screen offset is added only here.
  platform::DrawImageFrame(image, x + PlayfieldScreenX, y + PlayfieldScreenY, frame);
}

int FieldObject::BoxesOverlap(float x1, float y1, float halfWidth1, float halfHeight1, float x2, float y2,
                              float halfWidth2, float halfHeight2) {
  // Edges that just touch count as overlapping, since each test rejects only a strict gap.
  if (x1 - halfWidth1 > x2 + halfWidth2) return 0;
  if (x2 - halfWidth2 > x1 + halfWidth1) return 0;
  if (y1 - halfHeight1 > y2 + halfHeight2) return 0;
  if (y2 - halfHeight2 > y1 + halfHeight1) return 0;
  return 1;
}

namespace {
// Parked objects wait far away: a pair at least this far apart to the right or below is out of reach
// without the square root.
constexpr float FarApart = 500;
}  // namespace

int FieldObject::WithinRadius(float x1, float y1, float x2, float y2, float radius) {
  float dx = x2 - x1;
  float dy = y2 - y1;
  // Only differences to the right or below are cut short; a far pair to the left or above still
  // gets the square root. Example: dx 3, dy 4, radius 5 gives 5 <= 5, so 1.
  if (dx >= FarApart || dy >= FarApart) return 0;
  return platform::SquareRoot(dx * dx + dy * dy) <= radius ? 1 : 0;
}
