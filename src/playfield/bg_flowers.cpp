#include "playfield/bg_flowers.h"

#include "platform/random.h"
#include "playfield/field_edges.h"
#include "shared_state/shared_images.h"

namespace {
// A flower lives this many frames and turns once in a life; its first life is cut short at random.
constexpr int FlowerFrames = 120;
}  // namespace

void BGFlowers::Respawn() {
  active = 1;
  x = static_cast<float>(platform::RandomIntBetween(0, FieldWidth));
  y = static_cast<float>(platform::RandomIntBetween(0, FieldHeight));
  timer = platform::RandomIntBetween(50, FlowerFrames);
  image = sharedImages.stageBg2Image;
}

void BGFlowers::Update() {
  if (active != 1) return;
  timer -= 1;
  rotation = static_cast<float>((timer % FlowerFrames) * 3);
  alpha = timer < 30 ? static_cast<float>(timer) / 90.0f : 0.333f;
  scaleX = 5.0f - 0.04f * static_cast<float>(timer);
  scaleY = scaleX;
  // The next life is always a full one; this frame still draws the faded, full-grown flower.
  if (timer == 0) {
    x = static_cast<float>(platform::RandomIntBetween(0, FieldWidth));
    y = static_cast<float>(platform::RandomIntBetween(0, FieldHeight));
    timer = FlowerFrames;
  }
}
