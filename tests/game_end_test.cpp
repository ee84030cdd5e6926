// Whole games to their end over real passes: a game over, and the ending after
// the tenth stage, each through name entry and back to the title.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "game_script.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "playfield/play_values.h"
#include "save/ranking_tables.h"
#include "save_bytes.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

constexpr int Girl = 1;
const LocalRowBytes ZeroRow = {0, "zero      ", 1, 0};

// Girl 1's table all zeros, so that any score the game makes enters it at the top.
std::vector<uint8_t> LowTableFile() {
  std::vector<uint8_t> bytes = DefaultSaveBytes();
  for (int r = 0; r < 10; ++r) PutLocalRow(bytes, Girl, r, ZeroRow);
  return bytes;
}

// The file after name entry put `top` above nine of the zero rows, with the settings given.
std::vector<uint8_t> FileAfter(const LocalRowBytes& top, int playCount, int bestStage) {
  std::vector<uint8_t> bytes = LowTableFile();
  PutLocalRow(bytes, Girl, 0, top);
  PutSaveInt32(bytes, 1204, playCount);
  PutSaveInt32(bytes, 1208 + 4 * Girl, bestStage);
  return bytes;
}

// A player who keeps the paddle at x and clicks once a second, to launch a held ball.
std::function<PassInput(int)> PointerAt(const std::function<int()>& x) {
  return [x](int pass) {
    PassInput in = At(x(), 300);
    in.button = pass % 60 == 0;
    return in;
  };
}

GameScript TypeName(const std::string& name) {
  GameScript script;
  for (char c : name) script = script + PressKey(std::toupper(static_cast<unsigned char>(c)));
  return script + PressKey(platform::KeyEnter);
}

class GameEndTest : public HeadlessTest {};

}  // namespace

TEST_F(GameEndTest, AGameOverGoesThroughNameEntryBackToTheTitleAndIsStored) {
  WriteSaveBytes(LowTableFile());
  StartScriptedGame();
  EnterPlay(Girl);  // through the title, by a click on her selector
  ASSERT_EQ(shell.selectedGirl, Girl);
  ASSERT_EQ(shell.gameState, Play);

  // With the paddle parked at the far left, most balls are soon lost.
  int lastStage = 0, lastScore = 0;
  auto nameEntry = [&] {
    lastStage = shell.stage;
    lastScore = play.score;
    return shell.gameState == NameEntry;
  };
  ASSERT_GT(RunPassesUntil(PointerAt([] { return 0; }), nameEntry, 60 * 60 * 10), 0);
  ASSERT_GT(lastScore, 0);
  EXPECT_EQ(rankings.playCount, 1);
  EXPECT_EQ(rankings.bestStages[Girl], lastStage);
  // The game-over record is stored before name entry stores anything.
  EXPECT_EQ(ReadSaveBytes(), FileAfter(ZeroRow, 1, lastStage));

  RunPasses({At(0, 300)});  // name entry's first frame stores the new row
  EXPECT_EQ(ReadSaveBytes(), FileAfter({lastScore, "kestrix   ", lastStage, 0}, 1, lastStage));
  int presents = hl::PresentCount();
  RunPasses(TypeName("quinn"));
  EXPECT_EQ(shell.gameState, Title);
  EXPECT_EQ(hl::PresentCount(), presents + 12);
  EXPECT_EQ(ReadSaveBytes(), FileAfter({lastScore, "quinn     ", lastStage, 0}, 1, lastStage));
  RunPasses({At(300, 300)});
  EXPECT_EQ(hl::PresentCount(), presents + 13);
}

TEST_F(GameEndTest, ClearingTheTenthStageShowsTheEndingThenNameEntryWithStageEleven) {
  WriteSaveBytes(LowTableFile());
  StartScriptedGame();
  EnterPlay(Girl, 10);
  ASSERT_EQ(shell.gameState, Play);
  play.frontQuota = 1;  // one pop clears the stage

  ASSERT_GT(RunPassesUntil(
                PointerAt(RisingBallX), [] { return shell.gameState == Ending; }, 60 * 60 * 10),
            0);
  EXPECT_EQ(shell.stage, 11);
  int score = play.score;
  ASSERT_GT(score, 0);

  RunPasses(Hold(300, 300, 3));
  EXPECT_EQ(shell.gameState, Ending);
  RunPasses(Click(300, 300));  // leaves after the frame of the press
  ASSERT_EQ(shell.gameState, NameEntry);
  EXPECT_EQ(rankings.localStages[Girl][0], 11);
  EXPECT_EQ(ReadSaveBytes(), FileAfter({score, "kestrix   ", 11, 0}, 0, 0));

  RunPasses(TypeName("ava"));
  EXPECT_EQ(shell.gameState, Title);
  // A cleared game counts no play and sets no best stage.
  EXPECT_EQ(ReadSaveBytes(), FileAfter({score, "ava       ", 11, 0}, 0, 0));
}
