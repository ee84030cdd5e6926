// The letter and score fonts: which frame lands where.
#include "shell/image_font.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "shared_state/shared_images.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

struct Cell {
  int frame;
  float x;
  bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << "{" << cell.frame << "@" << cell.x << "}";
}

platform::Image FontSheet(const std::string& name, int cells) {
  // Each cell is 2 by 2 pixels of 4 bytes, all set to 255, laid side by side into a sheet 2 *
  // cells wide.
  std::vector<uint8_t> pixels(static_cast<size_t>(cells) * 2 * 2 * 4, 255);
  std::string path = RegisterTestPng(name, 2 * cells, 2, pixels, true);
  platform::Image image = platform::LoadImageCells(path, 2, 2, 0, cells, platform::DefaultImageFlags);
  // A corner pivot makes each draw's x the cell's left edge, which is what the expected positions
  // use.
  platform::SetImagePivot(image, 0, 0);
  return image;
}

class ImageFontTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    sharedImages.alphaFontImage = FontSheet("alphafont", 26);
    sharedImages.scoreFontImage = FontSheet("scorefont", 11);
    // Loading the sheets may have recorded draws, and they are cleared so the first Cells call
    // sees only text draws.
    hl::ClearDraws();
  }

  // The draws of one call, all at row y 40 and of the font given.
  std::vector<Cell> Cells(const platform::Image& font) {
    std::vector<Cell> cells;
    for (const auto& draw : hl::Draws()) {
      EXPECT_EQ(draw.image, font);
      EXPECT_EQ(draw.y, 40);
      cells.push_back({draw.frame, draw.x});
    }
    // The records are cleared so the next call in the same test starts empty.
    hl::ClearDraws();
    return cells;
  }
};

}  // namespace

TEST_F(ImageFontTest, LettersAreCentredWithATruncatedHalfWidth) {
  // Five letters at step 30 are 150 wide. Half of that is 75, so the first cell is at 320 - 75 =
  // 245, and the frames r e a d y are 17 4 0 3 24.
  DrawLettersCentered("ready", 320, 40, 30);
  EXPECT_EQ(Cells(sharedImages.alphaFontImage),
            std::vector<Cell>({{17, 245}, {4, 275}, {0, 305}, {3, 335}, {24, 365}}));

  const std::string message = "click to return to the game";
  // The 27 characters at step 15 are 405 wide. Half of that truncates to 202, so the start is 320
  // - 202 = 118. Spaces keep their cell but draw nothing.
  DrawLettersCentered(message, 320, 40, 15);
  std::vector<Cell> expected;
  for (size_t i = 0; i < message.size(); ++i)
    if (message[i] != ' ') expected.push_back({message[i] - 'a', 118.0f + 15 * i});
  EXPECT_EQ(Cells(sharedImages.alphaFontImage), expected);

  DrawLettersCentered("abc", 0, 40, -15);  // -45 / 2 truncates toward zero
  // The width is 3 * -15 = -45, and half of it truncates to -22, so the start is 0 + 22 = 22 and
  // each next letter is 15 further left.
  EXPECT_EQ(Cells(sharedImages.alphaFontImage), std::vector<Cell>({{0, 22}, {1, 7}, {2, -8}}));
}

TEST_F(ImageFontTest, OnlyTheLettersDrawAndEveryCharacterTakesItsCell) {
  struct Case {
    std::string text;
    std::vector<Cell> cells;
  };
  // Characters outside a to z, including upper case, tab and punctuation, draw nothing but still
  // advance one step. In "A`{z", z is fourth and lands at 100 + 3 * 20 = 160.
  for (const Case& c : std::vector<Case>{
           {"", {}},
           {"     ", {}},
           {"az", {{0, 100}, {25, 120}}},
           {"a\tb", {{0, 100}, {1, 140}}},
           {"A`{z", {{25, 160}}},
           {std::string("\xff\x00q", 3) + "0@", {{16, 140}}},
       }) {
    SCOPED_TRACE(c.text);
    DrawLetters(c.text, 100, 40, 20);
    EXPECT_EQ(Cells(sharedImages.alphaFontImage), c.cells);
  }
}

TEST_F(ImageFontTest, TextDrawsInTheCallersStateAndLeavesItAlone) {
  platform::SetDrawRotationScale(0, 0.7f, 0.7f);
  platform::SetDrawAlpha(0.5f);
  platform::SetDrawColor(10, 20, 30);
  platform::DrawState before = platform::CurrentDrawState();
  DrawLetters("hi", 0, 40, 21);
  DrawScoreNumber(42, 0, 40, 21);
  // "hi" draws two letters and 42 draws two digits, so there are four draws.
  ASSERT_EQ(hl::Draws().size(), 4u);
  for (const auto& draw : hl::Draws()) {
    EXPECT_FLOAT_EQ(draw.state.scaleX, 0.7f);
    EXPECT_FLOAT_EQ(draw.state.alpha, 0.5f);
    EXPECT_EQ(draw.state.g, 20);
  }
  EXPECT_FLOAT_EQ(hl::Draws()[1].x, 21);  // steps are screen pixels, not scaled
  const platform::DrawState& after = platform::CurrentDrawState();
  EXPECT_EQ(after.scaleX, before.scaleX);
  EXPECT_EQ(after.alpha, before.alpha);
  EXPECT_EQ(after.r, before.r);
}

// Values show at least two digits, and a separator (frame 10) appears only once a digit to its
// left is shown. Values above eight digits show all nines, and negative values show 00.
TEST_F(ImageFontTest, ScoreDigitsStandInFixedCellsWithSeparatorsOnceADigitIsShown) {
  // Cells from x 700 at step 30: 700 730 | 770 800 830 | 870 900 930; separators at 760 and 860.
  const std::vector<Cell> nines = {{9, 700}, {9, 730},  {10, 760}, {9, 770}, {9, 800},
                                   {9, 830}, {10, 860}, {9, 870},  {9, 900}, {9, 930}};
  struct Case {
    int value;
    std::vector<Cell> cells;
  };
  for (const Case& c : std::vector<Case>{
           {0, {{0, 900}, {0, 930}}},
           {5, {{0, 900}, {5, 930}}},
           {10, {{1, 900}, {0, 930}}},
           {999, {{9, 870}, {9, 900}, {9, 930}}},
           {1000, {{1, 830}, {10, 860}, {0, 870}, {0, 900}, {0, 930}}},
           {1000000, {{1, 730}, {10, 760}, {0, 770}, {0, 800}, {0, 830}, {10, 860}, {0, 870}, {0, 900}, {0, 930}}},
           {1234567, {{1, 730}, {10, 760}, {2, 770}, {3, 800}, {4, 830}, {10, 860}, {5, 870}, {6, 900}, {7, 930}}},
           {12345678,
            {{1, 700}, {2, 730}, {10, 760}, {3, 770}, {4, 800}, {5, 830}, {10, 860}, {6, 870}, {7, 900}, {8, 930}}},
           {99999999, nines},
           {100000000, nines},
           {INT_MAX, nines},
           {-1, {{0, 900}, {0, 930}}},
           {INT_MIN, {{0, 900}, {0, 930}}},
       }) {
    SCOPED_TRACE(c.value);
    DrawScoreNumber(c.value, 700, 40, 30);
    EXPECT_EQ(Cells(sharedImages.scoreFontImage), c.cells);
  }
}

TEST_F(ImageFontTest, ScoreDigitsAreExactUpToTwoToTheTwentyFourthAndAlwaysInTheFont) {
  std::vector<int> values = {16777215, 16777216, 16777217, 99999990, 99999996, 99999997, 50000001};
  // A stride of 99991 samples the eight-digit range with about a thousand values.
  for (int v = 0; v < 100000000; v += 99991) values.push_back(v);
  for (int value : values) {
    DrawScoreNumber(value, 0, 40, 30);
    long long shown = 0;
    for (const auto& draw : hl::Draws()) {
      ASSERT_GE(draw.frame, 0) << value;
      ASSERT_LE(draw.frame, 10) << value;
      // Separators are skipped so the digits read back as a number.
      if (draw.frame != 10) shown = shown * 10 + draw.frame;
    }
    hl::ClearDraws();
    if (value <= 16777216) {
      EXPECT_EQ(shown, value);
    } else {
      // The tolerance of 8 matches a single-precision float, whose spacing below 10^8 is at most
      // 8. Every integer up to 2^24 is exact in that format.
      EXPECT_NEAR(static_cast<double>(shown), value, 8) << value;
    }
  }
}

TEST_F(ImageFontTest, ALongTextStopsAtTheRightEdgeWithEveryLetterThatCanShowDrawn) {
  // The real font's cell, so a mirrored or turned glyph reaches as far as the game's does.
  std::vector<uint8_t> pixels(26 * 30 * 60 * 4, 255);
  sharedImages.alphaFontImage = platform::LoadImageCells(RegisterTestPng("alphafont30", 26 * 30, 60, pixels, true), 30,
                                                         60, 0, 26, platform::DefaultImageFlags);
  platform::SetImagePivot(sharedImages.alphaFontImage, 0, 0);
  std::string name;
  // 65536 letters cycling through a to z, far more than any clip box holds.
  for (int i = 0; i < 65536; ++i) name += static_cast<char>('a' + i % 26);

  struct Case {
    const char* what;
    float rotation, scale;
    int x, step;
    int clipRight;    // the clip box's right edge
    float reachLeft;  // how far left of its cell a glyph covers pixels
  } cases[] = {
      {"network panel", 0, 0.6f, 430, 18, 1024, 0},        {"hud name", 0, 1, 690, 21, 1024, 0},
      {"mirrored", 0, -0.6f, 430, 18, 1024, 18},           {"a quarter turn", 90, 1, 430, 18, 1024, 60},
      {"half a turn", 180, 1, 430, 18, 1024, 30},          {"a clip box", 0, 1, 100, 21, 300, 0},
      {"starting past the edge", 0, 1, 2000, 21, 1024, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetDrawRotationScale(c.rotation, c.scale, c.scale);
    platform::SetClipRect(0, 0, c.clipRight, 768);
    DrawLetters(name, c.x, 40, c.step);
    std::vector<hl::DrawRecord> drawn = hl::Draws();
    hl::ClearDraws();
    // Every letter that reaches into the picture, and only a few past it.
    size_t showing = 0;
    while (c.x + static_cast<float>(showing) * c.step - c.reachLeft < c.clipRight) ++showing;
    EXPECT_GE(drawn.size(), showing);
    EXPECT_LE(drawn.size(), showing + 2);
    // The same letters, in the same cells, as a text that fits.
    DrawLetters(name.substr(0, drawn.size()), c.x, 40, c.step);
    ASSERT_EQ(hl::Draws().size(), drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(hl::Draws()[i].frame, static_cast<int>(i % 26)) << i;
      EXPECT_EQ(hl::Draws()[i].x, drawn[i].x) << i;
      EXPECT_EQ(hl::Draws()[i].x, static_cast<float>(c.x + static_cast<int>(i) * c.step)) << i;
    }
    hl::ClearDraws();
  }
  // Returns rotation, scale and clip to their defaults, so the loop's settings do not outlast the
  // test.
  platform::ResetDrawState();
}
