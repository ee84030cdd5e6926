// The screens of the real program that only long play reaches (the back layer, a cleared stage,
// game over, the ending, name entry), drawn by the game's own main loop on the SDL backend while
// the scripted player of the tests sits at the controls. art/screenshots.py builds and runs it:
//
//   screens OUT_DIR [lost]
//
// Without "lost" Delu's ten stages come first (the back layer, a cleared stage, stage 5, the ending and
// name entry), then Pema's lost game (game over, and name entry as name_entry_lost); with "lost" only
// the lost game is played. Each screen is written once, as OUT_DIR/screen_<name>.png, the moment the
// player first reaches it. Run it without a window: SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software
// (the game then draws in memory, and the passes run unpaced: some three minutes in all).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game_script.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "playfield/play_values.h"
#include "scripted_player.h"
#include "shell/shell_values.h"
#include "test_support.h"

namespace {

std::string outDir;

// A screen worth keeping: taken once its condition has held for `wait` passes in a row.
struct Moment {
  std::string name;
  std::function<bool()> holds;
  int wait;
  int held = 0;
  bool taken = false;
};

void Write(const std::string& name) {
  std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
  if (rgba.size() != 1024u * 768u * 4u) return;
  std::vector<uint8_t> png = EncodePng(1024, 768, rgba, true);
  std::string path = outDir + "/screen_" + name + ".png";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  std::printf("wrote %s\n", path.c_str());
  std::fflush(stdout);
}

// Plays one plan to its end (or the pass limit), writing each moment as it is first reached.
void PlayAndWatch(PlayerPlan plan, int girl, uint32_t seed, std::vector<Moment> moments, int limit) {
  platform::StartPlatform(platform::Backend::Sdl);
  {
    ScopedWorkDir dir;
    ResetWorld();
    StartScriptedGame(seed);
    ScriptedPlayer player(plan, girl, seed);
    for (int pass = 0; pass < limit && !player.Done(); ++pass) {
      if (RunPasses({player.Next()}) == 0) break;
      for (Moment& m : moments) {
        m.held = m.holds() ? m.held + 1 : 0;
        if (!m.taken && m.held == m.wait) {
          Write(m.name);
          m.taken = true;
        }
      }
    }
    for (const Moment& m : moments)
      if (!m.taken) std::printf("not reached: %s\n", m.name.c_str());
  }
  platform::StopPlatform();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: screens OUT_DIR [lost]\n");
    return 2;
  }
  outDir = std::filesystem::absolute(argv[1]).string();  // the games run in a directory of their own
  const bool onlyLost = argc == 3 && std::string(argv[2]) == "lost";
  auto in = [](int state) { return shell.gameState == state; };
  auto phase = [](int p) { return shell.gameState == Play && play.playPhase == p; };
  // Name entry is taken with the name typed: the player starts typing on its 40th pass there and
  // presses Enter some 40 passes later.
  if (!onlyLost)
    PlayAndWatch(PlayerPlan::FullGame, 1, 11,
                 {
                     {"stage_back", [&] { return in(Play) && play.playLayer == BackLayer; }, 90},
                     {"stage_cleared", [&] { return phase(PhaseFrontCleared) || phase(PhaseBackCleared); }, 75},
                     {"stage_5", [&] { return in(Play) && shell.stage == 5; }, 400},
                     {"ending", [&] { return in(Ending); }, 150},
                     {"name_entry", [&] { return in(NameEntry); }, 70},
                 },
                 200000);
  PlayAndWatch(PlayerPlan::LostGame, 2, 12,
               {
                   {"game_over", [&] { return phase(PhaseGameOver); }, 75},
                   {"name_entry_lost", [&] { return in(NameEntry); }, 70},
               },
               100000);
}
