// The frame decorations, the heads-up display and the play screen's overlay texts.
#include "shell/hud.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/headless.h"
#include "playfield/play_values.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/main_loop.h"
#include "shell/state_handlers.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

// One draw as the tests compare it: the image's frame and where it sits; == and << let EXPECT_EQ
// compare and print whole vectors.
struct Cell {
  int frame;
  float x, y;
  bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& c) {
  return out << "{" << c.frame << "@" << c.x << "," << c.y << "}";
}

// One line of overlay text as drawn: its letters, where the first one sits, and its state.
struct Text {
  // Frame n of the alpha font is written as 'a' + n, so frames 0 to 25 read as the letters they
  // draw.
  std::string letters;
  float x, y, scale, alpha;
  bool operator==(const Text&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Text& t) {
  return out << "{\"" << t.letters << "\" " << t.x << "," << t.y << " s" << t.scale << " a" << t.alpha << "}";
}

class HudTest : public HeadlessTest {
 protected:
  // StartUpGame then LoadAssets fill sharedImages, which the expectations compare against;
  // ClearDraws drops what start-up drew so a test sees only its own draws.
  void SetUp() override {
    HeadlessTest::SetUp();
    StartUpGame();
    LoadAssets();
    hl::ClearDraws();
  }

  // Every draw of one call, which must all be of `image`.
  std::vector<Cell> Cells(const platform::Image& image) {
    std::vector<Cell> cells;
    for (const auto& draw : hl::Draws()) {
      EXPECT_EQ(draw.image, image);
      cells.push_back({draw.frame, draw.x, draw.y});
    }
    // Clearing here lets a test call Cells after each draw call and see that call's draws alone.
    hl::ClearDraws();
    return cells;
  }

  // The letters drawn, split into lines wherever the row, scale or alpha changes.
  std::vector<Text> Texts() {
    std::vector<Text> texts;
    for (const auto& draw : hl::Draws()) {
      EXPECT_EQ(draw.image, sharedImages.alphaFontImage);
      EXPECT_EQ(draw.state.blend, platform::AlphaBlend);
      EXPECT_EQ(draw.state.rotation, 0);
      EXPECT_EQ(draw.state.scaleX, draw.state.scaleY);
      // A gap in x alone does not start a new line, so words on one row join, as in
      // "clicktoreturntothegame".
      if (texts.empty() || texts.back().y != draw.y || texts.back().scale != draw.state.scaleX ||
          texts.back().alpha != draw.state.alpha)
        texts.push_back({"", draw.x, draw.y, draw.state.scaleX, draw.state.alpha});
      texts.back().letters += static_cast<char>('a' + draw.frame);
    }
    hl::ClearDraws();
    return texts;
  }
};

// The eight cells of a number row at y: 745 775 | 815 845 875 | 915 945 975, separators at 805 and 905.
std::vector<Cell> Row(float y, const std::vector<std::pair<int, float>>& cells) {
  std::vector<Cell> row;
  // In the rows below, frame 10 is the cell drawn at the separator places.
  for (auto [frame, x] : cells) row.push_back({frame, x, y});
  return row;
}

}  // namespace

TEST_F(HudTest, DecorationsFrameThePlayfieldOpaquelyInTheirOrder) {
  // Odd colour, rotation, scale and alpha are set first; the checks below show the decorations
  // draw with none of them.
  platform::SetDrawColor(1, 2, 3);
  platform::SetDrawRotationScale(30, 2, -2);
  platform::SetDrawAlpha(0.25f);
  DrawFrameDecorations();
  const auto& deco = sharedImages.decoImages;  // top, bottom, left, right
  ASSERT_EQ(hl::Draws().size(), 4u);
  // Drawn top, left, right, bottom, not in the order decoImages holds them.
  const platform::Image order[] = {deco[0], deco[2], deco[3], deco[1]};
  const Cell at[] = {{0, 20, 0}, {0, 0, 0}, {0, 620, 0}, {0, 20, 670}};
  for (int i = 0; i < 4; ++i) {
    const auto& draw = hl::Draws()[i];
    EXPECT_EQ(draw.image, order[i]) << i;
    EXPECT_EQ((Cell{draw.frame, draw.x, draw.y}), at[i]);
    EXPECT_EQ(draw.state.blend, platform::SolidBlend);
    // A sum of 765 needs each channel at 255, so the colour set above is not used.
    EXPECT_EQ(draw.state.r + draw.state.g + draw.state.b, 3 * 255);
    EXPECT_EQ(draw.state.rotation, 0);
    EXPECT_EQ(draw.state.scaleX, 1);
    EXPECT_EQ(draw.state.scaleY, 1);
    EXPECT_EQ(draw.state.alpha, 1);
  }
}

TEST_F(HudTest, NumbersStandInTheirRowsAndValuesBeyondTheCellsAreClamped) {
  // All ten cells full: what a value beyond the row's reach is clamped to.
  const std::vector<Cell> nines =
      Row(270, {{9, 745}, {9, 775}, {10, 805}, {9, 815}, {9, 845}, {9, 875}, {10, 905}, {9, 915}, {9, 945}, {9, 975}});
  struct Case {
    const char* what;
    int* value;
    int set;
    void (*draw)();
    std::vector<Cell> cells;
  };
  // High score sits at y 270, score at 372, bonus at 475. Score 0 still draws two zeros and no
  // separator; 1,234,567 leaves 745 empty. Bonus shows a tenth of its value: 550 gives 50, 99
  // gives 0, INT_MAX / 10 = 214,748,364 clamps to all nines, and negatives show 0.
  const std::vector<Case> cases = {
      {"score 0", &play.score, 0, DrawScore, Row(372, {{0, 945}, {0, 975}})},
      {"score 1,234,567", &play.score, 1234567, DrawScore,
       Row(372, {{1, 775}, {10, 805}, {2, 815}, {3, 845}, {4, 875}, {10, 905}, {5, 915}, {6, 945}, {7, 975}})},
      {"score 12,345,678", &play.score, 12345678, DrawScore,
       Row(372,
           {{1, 745}, {2, 775}, {10, 805}, {3, 815}, {4, 845}, {5, 875}, {10, 905}, {6, 915}, {7, 945}, {8, 975}})},
      {"bonus 550 shows 50", &play.bonus, 550, DrawBonus, Row(475, {{5, 945}, {0, 975}})},
      {"bonus 99 shows 0", &play.bonus, 99, DrawBonus, Row(475, {{0, 945}, {0, 975}})},
      {"bonus 1000 shows 100", &play.bonus, 1000, DrawBonus, Row(475, {{1, 915}, {0, 945}, {0, 975}})},
      {"bonus -550 shows 0", &play.bonus, -550, DrawBonus, Row(475, {{0, 945}, {0, 975}})},
      {"bonus INT_MAX", &play.bonus, INT_MAX, DrawBonus,
       Row(475,
           {{9, 745}, {9, 775}, {10, 805}, {9, 815}, {9, 845}, {9, 875}, {10, 905}, {9, 915}, {9, 945}, {9, 975}})},
      {"high score 99,999,999", &shell.hiScore, 99999999, DrawHiScore, nines},
      {"high score from a server: INT_MAX", &shell.hiScore, INT_MAX, DrawHiScore, nines},
      {"high score from a server: INT_MIN", &shell.hiScore, INT_MIN, DrawHiScore, Row(270, {{0, 945}, {0, 975}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *c.value = c.set;
    c.draw();
    EXPECT_EQ(Cells(sharedImages.scoreFontImage), c.cells);
  }
}

TEST_F(HudTest, StageShowsItsDigitsFromTheFirstNonZeroOneWithinThreeCells) {
  struct Case {
    int stage;
    std::vector<Cell> cells;
  };
  // Stage uses the row at 575 with at most its three rightmost cells: 0 and negatives draw
  // nothing, 10 draws two cells, and anything above 999, INT_MAX included, shows 999.
  for (const Case& c : std::vector<Case>{
           {5, Row(575, {{5, 975}})},
           {10, Row(575, {{1, 945}, {0, 975}})},
           {11, Row(575, {{1, 945}, {1, 975}})},
           {0, {}},
           {100, Row(575, {{1, 915}, {0, 945}, {0, 975}})},
           {999, Row(575, {{9, 915}, {9, 945}, {9, 975}})},
           {1000, Row(575, {{9, 915}, {9, 945}, {9, 975}})},
           {INT_MAX, Row(575, {{9, 915}, {9, 945}, {9, 975}})},
           {-7, {}},
           {INT_MIN, {}},
       }) {
    SCOPED_TRACE(c.stage);
    shell.stage = c.stage;
    DrawStageNumber();
    EXPECT_EQ(Cells(sharedImages.scoreFontImage), c.cells);
  }
}

TEST_F(HudTest, SpareLivesAreBallIconsRightToLeftWithoutTheBallInPlay) {
  struct Case {
    int lives;
    std::vector<float> xs;
  };
  // One icon for each life beyond the ball in play, from x 995 leftward in steps of 25, at most
  // nine; one life or fewer draws none. For 5 lives: 995, 970, 945, 920.
  for (const Case& c : std::vector<Case>{
           {0, {}},
           {1, {}},
           {2, {995}},
           {5, {995, 970, 945, 920}},
           {10, {995, 970, 945, 920, 895, 870, 845, 820, 795}},
           {11, {995, 970, 945, 920, 895, 870, 845, 820, 795}},
           {INT_MAX, {995, 970, 945, 920, 895, 870, 845, 820, 795}},
           {-3, {}},
           {INT_MIN, {}},
       }) {
    SCOPED_TRACE(c.lives);
    play.lives = c.lives;
    shell.ballDesign = 3;  // the icon ignores the chosen look
    std::vector<Cell> expected;
    for (float x : c.xs) expected.push_back({0, x, 675});
    DrawLives();
    EXPECT_EQ(Cells(sharedImages.ballImage), expected);
  }
}

TEST_F(HudTest, PhaseTextsFadeInOverTheirFirstSixtyFrames) {
  struct Case {
    int phase, timer;
    std::vector<Text> texts;
  };
  // Alpha rises as the timer falls from where the phase starts it, 240 for ready and 600 for the
  // others: (start - timer) / 60, at most 1. Ready at 210 gives 30 / 60 = 0.5, game over at 555
  // gives 45 / 60 = 0.75, and from 180 or 540 down the text is opaque.
  for (const Case& c : std::vector<Case>{
           {PhasePlaying, 100, {}},
           {PhaseReady, 240, {{"ready", 245, 236, 1, 0}}},
           {PhaseReady, 210, {{"ready", 245, 236, 1, 0.5f}}},
           {PhaseReady, 181, {{"ready", 245, 236, 1, 1.0f - 1.0f / 60.0f}}},
           {PhaseReady, 180, {{"ready", 245, 236, 1, 1}}},
           {PhaseReady, 1, {{"ready", 245, 236, 1, 1}}},
           {PhaseFrontCleared, 600, {{"stagecleared", 60, 80, 1, 0}}},
           {PhaseBackCleared, 570, {{"stagecleared", 60, 80, 1, 0.5f}}},
           {PhaseBackCleared, 540, {{"stagecleared", 60, 80, 1, 1}}},
           {PhaseGameOver, 600, {{"gameover", 185, 236, 1, 0}}},
           {PhaseGameOver, 555, {{"gameover", 185, 236, 1, 0.75f}}},
           {PhaseGameOver, 540, {{"gameover", 185, 236, 1, 1}}},
           {PhaseGameOver, 3, {{"gameover", 185, 236, 1, 1}}},
       }) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " timer " << c.timer);
    play.playPhase = c.phase;
    play.phaseTimer = c.timer;
    DrawOverlayMessage();
    EXPECT_EQ(Texts(), c.texts);
  }
}

TEST_F(HudTest, PauseShowsOnlyItsTwoTextsWhateverThePhase) {
  const std::vector<Text> pause = {{"paused", 200, 236, 1, 1}, {"clicktoreturntothegame", 118, 452, 0.5f, 1}};
  for (int phase : {PhasePlaying, PhaseReady, PhaseFrontCleared, PhaseBackCleared, PhaseGameOver}) {
    SCOPED_TRACE(phase);
    play.playPhase = phase;
    play.phaseTimer = 600;  // a phase text would be transparent; the pause texts are not
    play.paused = 1;
    DrawOverlayMessage();
    EXPECT_EQ(Texts(), pause);
  }
  // Resuming mid-ready draws "ready" again at the alpha of its timer.
  play.playPhase = PhaseReady;
  // 195 is 45 frames into ready: 45 / 60 = 0.75.
  play.phaseTimer = 195;
  play.paused = 0;
  DrawOverlayMessage();
  EXPECT_EQ(Texts(), std::vector<Text>({{"ready", 245, 236, 1, 0.75f}}));
}

TEST_F(HudTest, TheSequenceDrawsDecorationsThenTheValuesAndOnlyPlayAddsLivesAndOverlay) {
  shell.hiName = "ann";
  shell.hiScore = 12;
  play.score = 34;
  play.bonus = 560;
  shell.stage = 7;
  play.lives = 3;
  play.playPhase = PhaseGameOver;
  play.phaseTimer = 1;
  // Colour and rotation are set first; the checks below show the values and texts draw with
  // neither.
  platform::SetDrawColor(9, 9, 9);
  platform::SetDrawRotation(45);

  struct Seen {
    const platform::Image* image;
    float y, scale;
  };
  auto sequence = [](HudScreen screen) {
    DrawHud(screen);
    std::vector<Seen> seen;
    for (const auto& draw : hl::Draws()) {
      const SharedImages& s = sharedImages;
      // Maps each draw back to the shared image it used, so sequences compare by which member of
      // sharedImages was drawn.
      const platform::Image* which = nullptr;
      for (const platform::Image* i : {&s.decoImages[0], &s.decoImages[1], &s.decoImages[2], &s.decoImages[3],
                                       &s.alphaFontImage, &s.scoreFontImage, &s.ballImage})
        if (draw.image == *i) which = i;
      EXPECT_NE(which, nullptr);
      // Decorations are checked in their own test; every other draw must be alpha-blended,
      // unrotated and full colour.
      if (which != &s.decoImages[0] && which != &s.decoImages[1] && which != &s.decoImages[2] &&
          which != &s.decoImages[3]) {
        EXPECT_EQ(draw.state.blend, platform::AlphaBlend);
        EXPECT_EQ(draw.state.rotation, 0);
        EXPECT_EQ(draw.state.r + draw.state.g + draw.state.b, 3 * 255);
      }
      seen.push_back({which, draw.y, draw.state.scaleX});
    }
    hl::ClearDraws();
    return seen;
  };
  const SharedImages& s = sharedImages;
  // The four decorations in their order, the three letters of "ann" at y 220 and scale 0.7, high
  // score 12 and score 34 as two cells each, bonus 560 as 56 in two cells, and stage 7 in one.
  std::vector<Seen> plain = {
      {&s.decoImages[0], 0, 1},       {&s.decoImages[2], 0, 1},       {&s.decoImages[3], 0, 1},
      {&s.decoImages[1], 670, 1},     {&s.alphaFontImage, 220, 0.7f}, {&s.alphaFontImage, 220, 0.7f},
      {&s.alphaFontImage, 220, 0.7f}, {&s.scoreFontImage, 270, 1},    {&s.scoreFontImage, 270, 1},
      {&s.scoreFontImage, 372, 1},    {&s.scoreFontImage, 372, 1},    {&s.scoreFontImage, 475, 1},
      {&s.scoreFontImage, 475, 1},    {&s.scoreFontImage, 575, 1},
  };
  // Seen has no ==, so image, y and scale are compared one element at a time.
  auto same = [](const std::vector<Seen>& a, const std::vector<Seen>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].image != b[i].image || a[i].y != b[i].y || a[i].scale != b[i].scale) return false;
    return true;
  };
  EXPECT_TRUE(same(sequence(HudScreen::Plain), plain));

  std::vector<Seen> withPlay = plain;
  // Three lives give two icons; phase timer 1 leaves the game-over text opaque.
  withPlay.push_back({&s.ballImage, 675, 1});
  withPlay.push_back({&s.ballImage, 675, 1});
  for (int i = 0; i < 8; ++i) withPlay.push_back({&s.alphaFontImage, 236, 1});  // "game over"
  EXPECT_TRUE(same(sequence(HudScreen::Play), withPlay));
}

TEST_F(HudTest, ANetworkNameOfAnyBytesDrawsOnlyItsLetters) {
  // Every byte, sixteen at a time: the cells from x 690 to the picture's edge.
  for (int first = 0; first < 256; first += 16) {
    std::string name;
    std::vector<Cell> expected;
    for (int b = first; b < first + 16; ++b) {
      name += static_cast<char>(b);
      // Each byte keeps its own 21-pixel cell whether drawn or not: in the group from 96, 'a' is
      // second and sits at 690 + 21 = 711.
      if (b >= 'a' && b <= 'z') expected.push_back({b - 'a', 690.0f + 21 * (b - first), 220});
    }
    shell.hiName = name;
    DrawHiName();
    EXPECT_EQ(Cells(sharedImages.alphaFontImage), expected) << first;
  }
}
