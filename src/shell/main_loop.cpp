/*
 * Runs the game from start-up to exit. StartUpGame resets the shared tables, opens the display and
 * reads the save file into them. RunPass then runs once per loop, polling input and calling the
 * handler for the current state, until Escape is held. ExitGame writes the settings back and
 * stores the file.
 */
#include "shell/main_loop.h"

#include <cstdlib>

#include "platform/display.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "playfield/game_flow.h"
#include "playfield/pools.h"
#include "playfield/stage_setup.h"
#include "save/net_ranking.h"
#include "save/ranking_tables.h"
#include "save/save_file.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shell_values.h"
#include "shell/embedded_assets.h"
#include "shell/input_state.h"
#include "shell/state_handlers.h"

void StartUpGame() {
  RegisterEmbeddedAssets();
  pools = Pools{};
  rankings = RankingTables{};
  platform::ApplicationTitle("Quobly 1.1");
  platform::OpenDisplay(PictureWidth, PictureHeight, 32, 60, 0);
  platform::HidePointer();
  platform::SetAutoCenterPivot(1);
  netRanking = NetRanking{};
  // A fresh SaveFile clears the refusal and warning flags. Every Read call depends on the image
  // LoadOrCreate fills, so they must follow it.
  saveFile = SaveFile{};
  saveFile.LoadOrCreate();
  saveFile.ReadSettings();
  saveFile.ReadLocalRanking();
  saveFile.ReadNetRanking();
  input = InputState{};
  // The first pass then calls LoadAssets, which runs after the display is open.
  ChangeState(Startup);
}

bool QuitRequested() { return platform::IsKeyHeld(platform::KeyEscape) != 0; }

void RunPass() {
  // Polling comes before the inactive check, so button state keeps being tracked while the window
  // is inactive.
  input.Poll();
  // While inactive, no state handler runs, so the game stands still.
  if (platform::IsApplicationInactive()) {
    platform::IdleWhileInactive();
    return;
  }
  switch (shell.gameState) {
    case Startup: LoadAssets(); break;
    case Title:
      platform::ShowPointer();
      TitleScreen();
      break;
    case NewGame:
      platform::HidePointer();
      StartNewGame();
      break;
    case StageSetup: SetUpStage(); break;
    case Serve: PrepareServe(); break;
    case Play: PlayFrame(); break;
    case NextStage: NextStageStep(); break;
    case Ending: EndingScreen(); break;
    case GameOver: RecordGameOver(); break;
    case NameEntry: NameEntryScreen(); break;
    default: break;
  }
}

void ExitGame() {
  // The settings go into the image first so that Store writes them with everything else.
  saveFile.WriteSettings();
  saveFile.Store();
  platform::EndProgram();
}

void RunGame() {
  StartUpGame();
  while (!QuitRequested()) RunPass();
  ExitGame();
  std::exit(0);
}
