// The start-up order, the passes of the main loop and the mouse edge.
#include "shell/main_loop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_process.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/input.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/input_state.h"
#include "test_support.h"

namespace hl = platform::headless;

class MainLoopTest : public HeadlessTest {};

TEST_F(MainLoopTest, StartUpNamesTheWindowHidesThePointerAndCentresPivots) {
  StartUpGame();
  // Start-up names the window, hides the pointer and turns on pivot auto-centring, but runs no
  // state handler yet.
  EXPECT_EQ(platform::CurrentApplicationTitle(), "Quobly 1.1");
  EXPECT_FALSE(hl::PointerShown());
  EXPECT_EQ(platform::AutoCenterPivot(), 1);
  EXPECT_EQ(shell.gameState, Startup);
  EXPECT_EQ(shell.stateFrame, 0);
}

TEST_F(MainLoopTest, EscapeHeldBeforeTheFirstPassRunsNoPassButStillExits) {
  hl::SetKey(platform::KeyEscape, 1);
  StartUpGame();
  int passes = 0;
  // With Escape already held, QuitRequested is true before any pass, so no handler runs and no
  // pictures are loaded.
  while (!QuitRequested()) {
    RunPass();
    ++passes;
  }
  ExitGame();
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(shell.gameState, Startup);
  EXPECT_FALSE(sharedImages.ballImage);
  // ExitGame still ends the program exactly once.
  EXPECT_EQ(hl::EndProgramCount(), 1);
}

TEST_F(MainLoopTest, AnInactivePassPollsButRunsNoHandler) {
  StartUpGame();
  hl::SetInactive(1);
  hl::SetMouse(300, 200);
  // An inactive pass still updates the mouse position but leaves the state at Startup.
  RunPass();
  EXPECT_EQ(shell.gameState, Startup);
  EXPECT_EQ(input.mouseX, 300);
  EXPECT_EQ(input.mouseY, 200);
  hl::SetInactive(0);
  // The first active pass runs the Startup handler, which moves to Title.
  RunPass();
  EXPECT_EQ(shell.gameState, Title);
}

TEST_F(MainLoopTest, AnUnknownStateRunsNothingAndEscapeStillEnds) {
  StartUpGame();
  // 12 matches no state handler, so passes neither draw nor present anything.
  shell.gameState = 12;
  int presents = hl::PresentCount();
  for (int i = 0; i < 3; ++i) RunPass();
  EXPECT_EQ(shell.gameState, 12);
  EXPECT_EQ(hl::PresentCount(), presents);
  EXPECT_TRUE(hl::Draws().empty());
  hl::SetKey(platform::KeyEscape, 1);
  // Quitting does not depend on the state handler.
  EXPECT_TRUE(QuitRequested());
}

TEST_F(MainLoopTest, TheTitleShowsThePointerAndDrawsOneFramePerPass) {
  StartUpGame();
  RunPass();  // Startup
  ASSERT_EQ(shell.gameState, Title);
  int presents = hl::PresentCount();
  RunPass();
  EXPECT_TRUE(hl::PointerShown());
  EXPECT_EQ(hl::PresentCount(), presents + 1);
}

namespace {

struct GameRun {
  // status is the raw wait status, which is decoded with WIFEXITED and WEXITSTATUS.
  int status;
  std::string errors;
};

GameRun RunTheGameWithoutADisplay(const std::string& folder, const std::vector<std::string>& extra) {
  std::string game = CopyTheGameInto(folder);
  GameProcess process(game, folder, extra);
  GameRun run{process.Wait(10), ""};
  run.errors = process.ErrorText();
  // Removing the copied game leaves only files the game itself wrote, which the emptiness check
  // below relies on.
  std::filesystem::remove(game);
  return run;
}

}  // namespace

// Started where nothing can be shown (a text console, an SSH session), the game says so at once,
// before the save file is looked at. SDL may add lines of its own.
TEST_F(MainLoopTest, WithoutADisplayTheGameSaysWhyAndEndsBeforeTheSaveFile) {
  struct Case {
    std::vector<std::string> environment;
    const char* line;
  } cases[] = {
      {{}, "(DISPLAY is not set: SDL fell back to its \"offscreen\" video driver, which shows nothing)\n"},
      {{"SDL_VIDEODRIVER=no-such-video-driver"},
       "(DISPLAY is not set, SDL_VIDEODRIVER is \"no-such-video-driver\": no-such-video-driver not available)\n"},
      {{"SDL_VIDEODRIVER=wayland", "WAYLAND_DISPLAY=no-such-socket"},
       "(DISPLAY is not set, WAYLAND_DISPLAY is \"no-such-socket\", SDL_VIDEODRIVER is \"wayland\": "
       "wayland not available)\n"},
  };
  for (const Case& c : cases) {
    GameRun run = RunTheGameWithoutADisplay(workDir.path(), c.environment);
    // Labels each case in failure messages by its first environment entry.
    std::string where = c.environment.empty() ? "no driver named" : c.environment[0];
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << where << ": status " << run.status;
    EXPECT_NE(run.errors.find(std::string("quobly: no display could be opened ") + c.line), std::string::npos)
        << where << ": " << run.errors;
    // An empty folder shows the game stopped before it created the save file.
    EXPECT_TRUE(std::filesystem::is_empty(workDir.path())) << where;
  }
}

class InputStateTest : public HeadlessTest {};

TEST_F(InputStateTest, ClickMarksOnlyThePassOfThePress) {
  struct Step {
    int button;
    int clicked;
  } steps[] = {{1, 1}, {1, 0}, {1, 0}, {0, 0}, {1, 1}, {0, 0}, {0, 0}};
  for (const Step& step : steps) {
    hl::SetMouseButton(step.button);
    input.Poll();
    EXPECT_EQ(input.clicked, step.clicked);
    EXPECT_EQ(input.buttonHeld, step.button);
  }
}

TEST_F(InputStateTest, APressAndReleaseBetweenPassesIsNotSeen) {
  hl::SetMouseButton(1);
  hl::SetMouseButton(0);
  // Poll samples the current button state, so a press released before it is never seen.
  input.Poll();
  EXPECT_EQ(input.clicked, 0);
}

TEST_F(InputStateTest, PollLeavesTheNameEntryFieldsAlone) {
  input.nameLength = 3;
  input.nameText = "abc";
  input.lastKey = 46;
  hl::SetMouse(5000, -3);
  input.Poll();
  // The mouse is clamped to the screen: x 5000 becomes 1023 and y -3 becomes 0.
  EXPECT_EQ(input.mouseX, 1023);
  EXPECT_EQ(input.mouseY, 0);
  EXPECT_EQ(input.nameLength, 3);
  EXPECT_EQ(input.nameText, "abc");
  EXPECT_EQ(input.lastKey, 46);
}

TEST_F(InputStateTest, LosingTheFocusReleasesKeysAndButton) {
  hl::SetKey(platform::KeySpace, 1);
  hl::SetMouseButton(1);
  // Going inactive drops held keys and buttons, so input held across a focus loss is not reported.
  hl::SetInactive(1);
  EXPECT_EQ(platform::IsKeyHeld(platform::KeySpace), 0);
  EXPECT_EQ(platform::IsMouseButtonHeld(platform::LeftMouseButton), 0);
  EXPECT_EQ(platform::IsApplicationInactive(), 1);
}
