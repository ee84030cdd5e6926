#include "shell/image_font.h"

#include <algorithm>
#include <cstdint>

#include "platform/degree_math.h"
#include "platform/drawing.h"
#include "shell/shared_images.h"

namespace {
constexpr int LargestScore = 99999999;
constexpr int SeparatorFrame = 10;
constexpr int GroupGap = 10;

// Wide enough that no text length or step overflows.
void DrawLettersFrom(const std::string& text, int64_t x, int y, int step) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z')
      platform::DrawImageFrame(sharedImages.alphaFontImage, static_cast<float>(x), static_cast<float>(y), c - 'a');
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
