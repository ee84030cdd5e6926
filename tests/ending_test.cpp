// The ending after the tenth stage and the record of a game over.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/headless.h"
#include "platform/input.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "save/ranking_tables.h"
#include "save_bytes.h"
#include "screen_text.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/main_loop.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

// True only if every part slot holds an image.
bool GirlImagesLoaded() {
  for (const platform::Image& image : girlPartImages)
    if (!image) return false;
  return true;
}

// A game of girl 1 that has just cleared its tenth stage.
class EndingTest : public HeadlessTest {
 protected:
  // Brings the game through its Startup pass, then forces the state that clearing the tenth stage
  // leaves: girl 1, stage 11 and a score, followed by Ending; the draws are cleared so that tests
  // see only their own frames.
  void SetUp() override {
    HeadlessTest::SetUp();
    StartUpGame();
    RunPass();  // Startup
    for (BGFlowers& flower : pools.bgFlowers) flower.Respawn();
    shell.selectedGirl = 1;
    shell.stage = 11;
    play.score = 123450;
    ChangeState(Ending);
    hl::ClearDraws();
  }

  // Clears the recorded draws first, so Draws() holds only this pass.
  void Pass() {
    hl::ClearDraws();
    RunPass();
  }
};

}  // namespace

// A fresh rig given sequence 92 is the reference, so the test checks that the ending started that
// same pose sequence rather than fixing its poses here.
TEST_F(EndingTest, FirstFrameLoadsTheGirlStartsHerClosingSequenceAndTheTitleMusic) {
  GirlRig expected;
  expected.StartSequence(92);
  Pass();
  EXPECT_EQ(shell.gameState, Ending);
  EXPECT_EQ(shell.stateFrame, 1);
  EXPECT_TRUE(GirlImagesLoaded());
  EXPECT_EQ(girlRig.sequencePoses, expected.sequencePoses);
  EXPECT_EQ(girlRig.sequenceDurations, expected.sequenceDurations);
  EXPECT_EQ(currentMusic, 1);
  EXPECT_TRUE(mainMusicChannel);
  EXPECT_EQ(hl::PresentCount(), 1);
}

// The first draw must be the solid, tiled stage background, with the texts drawn over it
// afterwards.
TEST_F(EndingTest, DrawsTheBackgroundThenTheTextsAtTheirScalesAndPlaces) {
  Pass();
  const auto& draws = hl::Draws();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.front().kind, hl::DrawKind::Tiled);
  EXPECT_EQ(draws.front().image, sharedImages.stageBgImage);
  EXPECT_EQ(draws.front().frame, 1);
  EXPECT_EQ(draws.front().state.blend, platform::SolidBlend);

  struct Line {
    const char* text;
    float scale;
    float x, y;  // the first letter: centred on 320, worked out from each text's length and step
  };
  // clang-format off
  const Line lines[] = {{"congratulations",                  1.0f, 95,  50},    // 15 letters, step 30
                        {"you cleared the game all through", 0.5f, 80,  370},   // 32, step 15
                        {"try another round",                0.5f, 193, 420},   // 17, step 15
                        {"thank you for playing",            0.5f, 163, 470},   // 21, step 15
                        {"presented by kestrix company",     0.6f, 68,  550},   // 28, step 18
                        {"please click mouse button",        0.5f, 133, 620}};  // 25, step 15
  // clang-format on
  std::vector<TextRow> rows = LetterRows();
  // The rows are expected top to bottom, in table order; each x equals 320 minus half the text
  // width, so 320 - 15*30/2 gives 95, and a fractional half rounds up, so 320 - 187.5 gives 133.
  ASSERT_EQ(rows.size(), std::size(lines));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Line& line = lines[i];
    SCOPED_TRACE(line.text);
    EXPECT_EQ(rows[i].text, line.text);
    EXPECT_EQ(rows[i].x, line.x);
    EXPECT_EQ(rows[i].y, line.y);
    EXPECT_EQ(rows[i].state.scaleX, line.scale);
    EXPECT_EQ(rows[i].state.scaleY, line.scale);
    EXPECT_EQ(rows[i].state.rotation, 0);
    EXPECT_EQ(rows[i].state.alpha, 1);
    EXPECT_EQ(rows[i].state.blend, platform::AlphaBlend);
  }
}

TEST_F(EndingTest, ThePromptBlinksOnTheBackgroundsClockAndTheScreenWaitsForAClick) {
  struct Span {
    int first, last;
    bool shown;
  };
  // The prompt is shown while the pass number divided by 32 is even: pass 31 is shown, pass 32 is
  // hidden and pass 64 is shown again.
  const Span spans[] = {{1, 31, true}, {32, 63, false}, {64, 95, true}, {96, 127, false}, {128, 130, true}};
  int frame = 0;
  for (const Span& span : spans)
    for (; frame < span.last;) {
      ++frame;
      Pass();
      std::vector<std::string> texts = LetterTexts();
      // When shown, the prompt is the last text row drawn.
      bool shown = !texts.empty() && texts.back() == "please click mouse button";
      ASSERT_EQ(shown, span.shown) << "frame " << frame;
      // The tiles move one pixel a frame and wrap after 64.
      ASSERT_EQ(hl::Draws().front().x, (frame - 1) % 64) << "frame " << frame;
    }
  EXPECT_EQ(shell.gameState, Ending);
  // stateFrame stays at 1 after the first frame, however long the ending waits.
  EXPECT_EQ(shell.stateFrame, 1);
  // One present per pass, with no click ending the state.
  EXPECT_EQ(hl::PresentCount(), 130);
}

// The frame in which the click comes is still drawn in full, with all six texts; only afterwards
// are the girl images freed, the sound voices released and the state changed.
TEST_F(EndingTest, AClickInTheFirstFrameLeavesAfterThatFrameForNameEntryWithStageEleven) {
  hl::SetMouseButton(1);
  Pass();
  EXPECT_EQ(hl::PresentCount(), 1);
  EXPECT_EQ(LetterTexts().size(), 6u);
  EXPECT_EQ(shell.gameState, NameEntry);
  EXPECT_EQ(shell.stateFrame, 0);
  EXPECT_FALSE(girlPartImages[SlotHeadLeft]);
  EXPECT_EQ(hl::VoicesInUse(), 0);

  // Name entry's first pass records the score and stage 11 as the top local row of girl 1.
  hl::SetMouseButton(0);
  Pass();
  EXPECT_EQ(shell.gameState, NameEntry);
  EXPECT_EQ(rankings.localScores[1][0], 123450);
  EXPECT_EQ(rankings.localStages[1][0], 11);
}

class GameOverTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartUpGame();
    RunPass();  // Startup
  }
};

// The play count goes up by one but stays at INT_MAX, and the best stage becomes the larger of the
// old best and the stage reached.
TEST_F(GameOverTest, CountsThePlayRaisesTheBestStageAndStoresTheSettings) {
  struct Case {
    int playCount, best, stage;
    int wantCount, wantBest;
  };
  // clang-format off
  const Case cases[] = {{0,       0, 1, 1,       1},   // a first game raises the best stage
                        {5,       7, 3, 6,       7},   // a shorter game keeps it
                        {5,       7, 7, 6,       7},   // an equal one too
                        {INT_MAX, 2, 9, INT_MAX, 9}};  // a hand-edited count stays the largest
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playCount);
    rankings.playCount = c.playCount;
    rankings.bestStages[0] = 4;
    rankings.bestStages[2] = c.best;
    shell.selectedGirl = 2;
    shell.stage = c.stage;
    // Girl images and music are loaded first, so that the game-over pass can be seen to release
    // them.
    LoadGirlImages(2, c.stage);
    LoadMusicSet(1);
    StartMusic(1);
    ChangeState(GameOver);
    int presents = hl::PresentCount();
    hl::ClearDraws();
    RunPass();
    // The game-over pass neither draws nor presents; it only records the game and moves to name
    // entry.
    EXPECT_EQ(hl::PresentCount(), presents);
    EXPECT_TRUE(hl::Draws().empty());
    EXPECT_EQ(shell.gameState, NameEntry);
    EXPECT_EQ(shell.stateFrame, 0);
    EXPECT_EQ(rankings.playCount, c.wantCount);
    EXPECT_EQ(rankings.bestStages[2], c.wantBest);
    EXPECT_FALSE(girlPartImages[SlotHeadLeft]);
    EXPECT_EQ(hl::VoicesInUse(), 0);
    std::vector<uint8_t> bytes = ReadSaveBytes();
    // The save is 1500 bytes, with the play count at 1204 and the best stage of girl n at 1208 +
    // 4n, so girl 0's 4 and girl 1's 0 must be left unchanged.
    ASSERT_EQ(bytes.size(), 1500u);
    EXPECT_EQ(SaveInt32At(bytes, 1204), c.wantCount);
    EXPECT_EQ(SaveInt32At(bytes, 1208), 4);
    EXPECT_EQ(SaveInt32At(bytes, 1212), 0);
    EXPECT_EQ(SaveInt32At(bytes, 1216), c.wantBest);
  }
}
