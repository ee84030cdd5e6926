// The scripted input reaches the real loop pass by pass, as a player's would.
#include "game_script.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/input.h"
#include "platform/random.h"
#include "shared_state/shell_values.h"
#include "shell/input_state.h"
#include "test_support.h"

namespace hl = platform::headless;

class GameScriptTest : public HeadlessTest {};

TEST_F(GameScriptTest, EachPassSeesItsOwnPointerButtonAndKeys) {
  StartScriptedGame();
  GameScript script = Hold(100, 200, 1) + Click(5000, -4) + PressKey(platform::KeySpace);
  struct Seen {
    int x, y, clicked, held, space;
  };
  // Click(5000, -4) reads back as 1023 and 0, so the pointer is kept in range; PressKey gives no
  // pointer, so it stays at 1023, 0, and its last pass releases Space.
  const Seen expected[] = {
      {100, 200, 0, 0, 0}, {1023, 0, 1, 1, 0}, {1023, 0, 0, 0, 0}, {1023, 0, 0, 0, 1}, {1023, 0, 0, 0, 0}};
  ASSERT_EQ(script.size(), std::size(expected));
  for (size_t i = 0; i < script.size(); ++i) {
    // One entry at a time, so the input state can be read after each pass.
    ASSERT_EQ(RunPasses({script[i]}), 1);
    EXPECT_EQ(input.mouseX, expected[i].x) << "pass " << i;
    EXPECT_EQ(input.mouseY, expected[i].y) << "pass " << i;
    EXPECT_EQ(input.clicked, expected[i].clicked) << "pass " << i;
    EXPECT_EQ(input.buttonHeld, expected[i].held) << "pass " << i;
    EXPECT_EQ(platform::IsKeyHeld(platform::KeySpace), expected[i].space) << "pass " << i;
  }
}

TEST_F(GameScriptTest, EscapeEndsTheLoopBeforeItsPassAndExits) {
  StartScriptedGame();
  // The Escape pass is not counted and the five after it never run, so 2; afterwards even a new
  // script runs 0 passes.
  EXPECT_EQ(RunPasses(Hold(0, 0, 2) + PressKey(platform::KeyEscape) + Hold(0, 0, 5)), 2);
  EXPECT_EQ(hl::EndProgramCount(), 1);
  EXPECT_EQ(RunPasses(Hold(0, 0, 1)), 0);
}

TEST_F(GameScriptTest, PassesWithoutTheFocusRunNoHandler) {
  StartScriptedGame();
  // Three passes without the focus leave Startup as it was; the first focused pass moves on to
  // Title.
  RunPasses(Unfocused(3));
  EXPECT_EQ(shell.gameState, Startup);
  RunPasses(Hold(0, 0, 1));
  EXPECT_EQ(shell.gameState, Title);
}

TEST_F(GameScriptTest, TheSeedDecidesTheRandomNumbersOfTheGame) {
  auto drawsAfterStartup = [](int64_t seed) {
    // ResetWorld in each call, so runs start alike and differ only by their seed.
    ResetWorld();
    StartScriptedGame(seed);
    RunPasses(Hold(0, 0, 1));
    return std::vector<int>{platform::RandomIntBetween(0, 1 << 30), platform::RandomIntBetween(0, 1 << 30)};
  };
  EXPECT_EQ(drawsAfterStartup(ScriptSeed), drawsAfterStartup(ScriptSeed));
  EXPECT_NE(drawsAfterStartup(ScriptSeed), drawsAfterStartup(ScriptSeed + 1));
}

TEST_F(GameScriptTest, UntilStopsAtThePassThatMeetsTheCondition) {
  StartScriptedGame();
  // Startup takes one pass, so Title holds after the first.
  EXPECT_EQ(RunPassesUntil(
                At(10, 10), [] { return shell.gameState == Title; }, 50),
            1);
  int seen = 0;
  // seen counts from 1 and reaches 4 on the fourth pass; the never-true case runs all 7 passes and
  // gives -1.
  EXPECT_EQ(RunPassesUntil(
                At(10, 10), [&] { return ++seen == 4; }, 50),
            4);
  EXPECT_EQ(RunPassesUntil(
                At(10, 10), [] { return false; }, 7),
            -1);
}
