/*
 * Reads the headless backend's recorded draws back as text. Consecutive frame draws of the
 * letter-font image that share a y and a horizontal scale form one row. Each letter's frame number
 * becomes a lowercase letter, and wider gaps between letters become spaces. LetterTexts keeps only
 * the strings that LetterRows finds.
 */
#include "screen_text.h"

#include <cmath>

#include "platform/headless.h"
#include "shared_state/shared_images.h"

namespace hl = platform::headless;

namespace {

// The smallest gap of a row is its step; a wider gap holds spaces.
std::string RestoreSpaces(const std::vector<hl::DrawRecord>& letters) {
  // The step ends as the smallest gap between neighbouring letters; with a single letter it stays
  // 0 and is never divided by.
  float step = 0;
  for (size_t i = 1; i < letters.size(); ++i) {
    float gap = letters[i].x - letters[i - 1].x;
    if (step == 0 || gap < step) step = gap;
  }
  std::string text;
  for (size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) {
      // Example: letters at x 10, 18 and 34 give a step of 8, so the gaps round to 1 and 2 cells
      // and the text reads "ab c".
      int cells = static_cast<int>(std::lround((letters[i].x - letters[i - 1].x) / step));
      text.append(static_cast<size_t>(cells - 1), ' ');
    }
    // Frame 0 is 'a', frame 1 is 'b', and so on.
    text += static_cast<char>('a' + letters[i].frame);
  }
  return text;
}

}  // namespace

std::vector<TextRow> LetterRows(float maxX) {
  std::vector<TextRow> rows;
  std::vector<hl::DrawRecord> run;
  // A run is kept only if its first letter starts left of maxX; it is emptied either way.
  auto close = [&] {
    if (!run.empty() && run.front().x < maxX)
      rows.push_back({RestoreSpaces(run), run.front().x, run.front().y, run.front().state});
    run.clear();
  };
  for (const hl::DrawRecord& draw : hl::Draws()) {
    bool letter = draw.kind == hl::DrawKind::Frame && draw.image == sharedImages.alphaFontImage;
    // A run ends at any draw that is not a letter, or when y or the horizontal scale differs from
    // the run's first letter.
    if (!run.empty() && (!letter || draw.y != run.front().y || draw.state.scaleX != run.front().state.scaleX)) close();
    if (letter) run.push_back(draw);
  }
  // The last run has no later draw to close it.
  close();
  return rows;
}

std::vector<std::string> LetterTexts(float maxX) {
  std::vector<std::string> texts;
  for (const TextRow& row : LetterRows(maxX)) texts.push_back(row.text);
  return texts;
}
