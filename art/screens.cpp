// The screens of the real program that only long play reaches (both costume levels of a stage, the
// back layer, a cleared stage, game over, the ending, name entry), drawn by the game's own main loop
// on the SDL backend while the scripted player of the tests sits at the controls. It is built with
// the tests as quobly_screens, and art/screenshots.py runs it:
//
//   quobly_screens OUT_DIR full|lost GIRL [DESKTOP [not-in-play]]
//
// "full" plays the girl's ten stages, the ending and name entry; "lost" a careless game, lost on stage 1,
// and its name entry. Each screen is written once, as OUT_DIR/screen_<name>_<girl>.png, the moment the
// player first reaches it. The game runs without a window (SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software,
// so it draws in memory and the passes run unpaced). With DESKTOP (an X display, a 1920 x 1080 desktop
// with a window manager) the game then moves, at each of those moments, into a full-screen window there,
// runs a few paced passes with the pointer held where it was, and the whole desktop is grabbed as
// OUT_DIR/screen_<name>_<girl>_desktop.png (not for the back layer and the cleared stage); then it
// goes back to drawing without a window and plays on. The paced passes there change the course of
// the game (the pointer stands still), so with "not-in-play" the desktop is grabbed only off the field.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game_script.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "playfield/play_values.h"
#include "scripted_player.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace {

std::string outDir, girlName, desktop;
bool desktopInPlay = true;

// A screen worth keeping: taken once its condition has held for `wait` passes in a row.
struct Moment {
  std::string name;
  std::function<bool()> holds;
  int wait;
  bool onDesktop = true;  // also grabbed on the desktop
  int held = 0;
  bool taken = false;
};

void WriteFrame(const std::string& name) {
  std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
  if (rgba.size() != size_t{PictureWidth} * PictureHeight * 4) return;
  std::vector<uint8_t> png = EncodePng(PictureWidth, PictureHeight, rgba, true);
  std::string path = outDir + "/screen_" + name + "_" + girlName + ".png";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  std::printf("wrote %s\n", path.c_str());
  std::fflush(stdout);
}

void StartDrawing(const char* driver) {
  setenv("SDL_VIDEODRIVER", driver, 1);
  platform::StartPlatform(platform::Backend::Sdl);
  platform::OpenDisplay(PictureWidth, PictureHeight, 32, 60, 0);
}

// The same game in a full-screen window on the desktop for a moment, its pointer where it was.
void GrabDesktop(const std::string& name) {
  int mouseX = platform::ReadMouseX(), mouseY = platform::ReadMouseY();
  platform::StopPlatform();
  setenv("DISPLAY", desktop.c_str(), 1);
  StartDrawing("x11");
  for (int pass = 0; pass < 45; ++pass) {
    // The window manager makes the window full screen a few frames after it opens: map the
    // pointer through the letterbox of the window as it is now.
    int w = PictureWidth, h = PictureHeight;
    SDL_GetWindowSize(static_cast<SDL_Window*>(platform::sdl::DisplayWindow()), &w, &h);
    float scale = std::min(static_cast<float>(w) / PictureWidth, static_cast<float>(h) / PictureHeight);
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(platform::sdl::DisplayWindow()),
                          static_cast<int>((w - PictureWidth * scale) / 2 + mouseX * scale),
                          static_cast<int>((h - PictureHeight * scale) / 2 + mouseY * scale));
    RunPasses({PassInput{}});
  }
  std::string path = outDir + "/screen_" + name + "_" + girlName + "_desktop.png";
  std::string grab = "xwd -root -silent -display " + desktop + " | /usr/bin/convert xwd:- '" + path + "'";
  if (std::system(grab.c_str()) == 0) std::printf("wrote %s\n", path.c_str());
  platform::StopPlatform();
  StartDrawing("dummy");
  platform::sdl::SetUnpaced(true);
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
          WriteFrame(m.name);
          if (!desktop.empty() && m.onDesktop && (desktopInPlay || shell.gameState != Play)) GrabDesktop(m.name);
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
  const char* names[] = {"rona", "delu", "pema"};
  int girl = argc >= 4 ? std::atoi(argv[3]) : -1;
  if (argc == 6 && std::string(argv[5]) == "not-in-play") {
    desktopInPlay = false;
    --argc;
  }
  if (argc < 4 || argc > 5 || girl < 0 || girl > 2 ||
      (std::string(argv[2]) != "full" && std::string(argv[2]) != "lost")) {
    std::fprintf(stderr, "usage: screens OUT_DIR full|lost GIRL [DESKTOP [not-in-play]]\n");
    return 2;
  }
  outDir = std::filesystem::absolute(argv[1]).string();  // the games run in a directory of their own
  girlName = names[girl];
  if (argc == 5) desktop = argv[4];
  auto in = [](int state) { return shell.gameState == state; };
  auto phase = [](int p) { return shell.gameState == Play && play.playPhase == p; };
  auto playing = [&](int stage) { return phase(PhasePlaying) && shell.stage == stage; };
  // Name entry is taken with the name typed: the player starts typing on its 40th pass there and
  // presses Enter some 40 passes later.
  if (std::string(argv[2]) == "full")
    // Seeds with which the scripted player clears the ten stages in some 60 000 to 90 000 passes.
    PlayAndWatch(PlayerPlan::FullGame, girl, std::array<uint32_t, 3>{21, 11, 24}[girl],
                 {
                     {"stage_1", [&] { return playing(1); }, 300},
                     {"stage_back", [&] { return in(Play) && play.playLayer == BackLayer; }, 90, false},
                     {"stage_cleared", [&] { return phase(PhaseFrontCleared) || phase(PhaseBackCleared); }, 75, false},
                     {"stage_5", [&] { return playing(5); }, 400},
                     {"ending", [&] { return in(Ending); }, 150},
                     {"name_entry", [&] { return in(NameEntry); }, 70},
                 },
                 200000);
  else
    PlayAndWatch(PlayerPlan::LostGame, girl, 12,
                 {
                     {"game_over", [&] { return phase(PhaseGameOver); }, 75},
                     {"name_entry_lost", [&] { return in(NameEntry); }, 70},
                 },
                 100000);
}
