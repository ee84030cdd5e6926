#include "shell/image_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/degree_math.h"
#include "platform/drawing.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shared_images.h"

namespace {
constexpr int LargestScore = 99999999;
constexpr int SeparatorFrame = 10;
constexpr int GroupGap = 10;

// How far left of its cell's x a glyph can reach in the current scale and rotation: a mirrored or
// turned glyph starts left of its pivot.
double GlyphReachLeft(const platform::Image& font) {
  if (!font) return 0;
  const platform::DrawState& state = platform::CurrentDrawState();
  double left = -font->pivotX * state.scaleX;
  double right = (font->frameWidth - font->pivotX) * state.scaleX;
  if (state.rotation == 0) return std::max(0.0, -std::min(left, right));
  double top = -font->pivotY * state.scaleY;
  double bottom = (font->frameHeight - font->pivotY) * state.scaleY;
  double reach = 0;
  for (double cx : {left, right})
    for (double cy : {top, bottom}) reach = std::max(reach, std::hypot(cx, cy));
  return reach;
}

// Wide enough that no text length or step overflows. Letters are drawn from the left, so once one
// would start past the right edge of the picture or the clip box, no later one can show: a long
// name from the server costs no more draws than fit in a row.
void DrawLettersFrom(const std::string& text, int64_t x, int y, int step) {
  const platform::Image& font = sharedImages.alphaFontImage;
  const platform::ClipRect& clip = platform::CurrentDrawState().clip;
  int64_t right = std::min<int64_t>(PictureWidth, static_cast<int64_t>(clip.x) + clip.width);
  double lastVisibleX = static_cast<double>(right) + GlyphReachLeft(font);
  for (char c : text) {
    if (step > 0 && static_cast<double>(x) >= lastVisibleX) break;
    if (c >= 'a' && c <= 'z') platform::DrawImageFrame(font, static_cast<float>(x), static_cast<float>(y), c - 'a');
    x += step;
  }
}
}  // namespace

void DrawLetters(const std::string& text, int x, int y, int step) { DrawLettersFrom(text, x, y, step); }

void DrawLettersCentered(const std::string& text, int x, int y, int step) {
  int64_t width = static_cast<int64_t>(text.size()) * step;
  DrawLettersFrom(text, x - width / 2, y, step);
}

void DrawScoreNumber(int value, int x, int y, int step) {
  const platform::Image& font = sharedImages.scoreFontImage;
  float rest = static_cast<float>(std::clamp(value, 0, LargestScore));
  int divisor = 10000000;
  bool seen = false;
  int64_t cellX = x;
  for (int k = 1; k <= 8; ++k) {
    // The largest values round up to 100,000,000 as reals; the clamp keeps them all nines.
    int digit = std::clamp(platform::TruncateToInt(platform::FloorReal(rest / static_cast<float>(divisor))), 0, 9);
    if (digit != 0) seen = true;
    if (seen || k == 7 || k == 8)
      platform::DrawImageFrame(font, static_cast<float>(cellX), static_cast<float>(y), digit);
    cellX += step;
    if (k == 2 || k == 5) {
      if (seen) platform::DrawImageFrame(font, static_cast<float>(cellX), static_cast<float>(y), SeparatorFrame);
      cellX += GroupGap;
    }
    rest = rest - static_cast<float>(digit * divisor);
    divisor = divisor / 10;
  }
}
