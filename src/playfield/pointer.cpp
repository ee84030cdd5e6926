/*
 * Moves and draws floating points popups. Update turns a new popup into a rising one and lifts it
 * each frame until it frees itself. DrawPoints draws a banner for the item icons or the value's
 * digits, scaled by how far the rise has got.
 */
#include "playfield/pointer.h"

#include "platform/degree_math.h"
#include "platform/drawing.h"
#include "shared_state/shared_images.h"

namespace {
// A popup rises for this many frames, growing as it goes.
constexpr int PopupFrames = 60;
}  // namespace

void Pointer::Update() {
  if (active == PopupNew) {
    vy = 5;
    active = PopupRising;
    timer = PopupFrames;
  } else if (active == PopupRising) {
    y = y - vy;
    // vy falls 5, 4.9 and so on down to 0.1 over the 60 frames, so a popup rises about 123 pixels
    // in all.
    vy = vy - 0.1f;
    timer -= 1;
    if (timer == 0) active = 0;
  }
}

namespace {

int BannerFrame(int value) {
  switch (value) {
    case IconSpeedUp: return 0;
    case IconSlowDown: return 1;
    case IconSplit: return 2;
    case IconCatch: return 3;
    default: return -1;
  }
}

// Only six digit cells exist: larger values show as 999999, and other
// negative values as nothing, so no digit leaves the font's ten frames.
constexpr int LargestShown = 999999;

}  // namespace

void Pointer::DrawPoints() {
  if (active <= 0) return;
  // scale grows from 0.2 at timer 60 to 1.2 at timer 0.
  float scale = 1.2f - static_cast<float>(timer) / PopupFrames;
  platform::SetDrawRotation(0);
  platform::SetDrawAlpha(1);
  platform::SetDrawScale(scale, scale);
  platform::SetBlendMode(platform::AlphaBlend);

  int banner = BannerFrame(hitPoints);
  if (banner >= 0) {
    platform::DrawImageFrame(sharedImages.itemsImage, x, y, banner);
    return;
  }

  static constexpr int placeValues[6] = {100000, 10000, 1000, 100, 10, 1};
  int remaining = hitPoints < 0 ? 0 : (hitPoints > LargestShown ? LargestShown : hitPoints);
  int digits[6];
  int kept = 0;
  for (int place : placeValues) {
    int digit = static_cast<int>(platform::FloorReal(static_cast<float>(remaining) / static_cast<float>(place)));
    remaining -= digit * place;
    // Leading zeros are dropped: 1250 keeps 1, 2, 5, 0, and 0 keeps none, so nothing is drawn.
    if (kept > 0 || digit != 0) digits[kept++] = digit;
  }
  float left = static_cast<float>(platform::TruncateToInt(x + 40.0f));
  float top = static_cast<float>(platform::TruncateToInt(y));
  // Digits draw from the units at x + 40, moving left in 20-pixel steps.
  for (int i = kept - 1; i >= 0; --i) {
    platform::DrawImageFrame(sharedImages.pointsFontImage, left, top, digits[i]);
    left -= 20;
  }
}
