// A long run of random input through every screen, for the sanitizer build: clicks anywhere, Space,
// letters, Backspace, Enter, the focus lost and regained, the pointer anywhere. Most stages are cleared
// by lowering their quota, so the set-up of every stage, the ending and name entry come round.
// Prints the passes spent in each state and the memory in use as the run goes on, and fails when a
// state was never reached or the heap at the title keeps growing.
//
//   quobly_soak [--passes N] [--seed S] [--sdl]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "address_sanitizer.h"
#include "game_script.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/sound.h"
#include "playfield/play_values.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

#if QUOBLY_ADDRESS_SANITIZER
// The sanitizer's own count of live heap bytes, unlike the resident set blind to its quarantine.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

constexpr int FirstMinute = 60 * 60;

double HeapMiB() {
#if QUOBLY_ADDRESS_SANITIZER
  return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1 << 20);
#else
  return static_cast<double>(mallinfo2().uordblks) / (1 << 20);
#endif
}

double ResidentMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::string(field).size()) / 1024;
  return 0;
}

const char* StateName(int state) {
  switch (state) {
    case Startup: return "Startup";
    case Title: return "Title";
    case NewGame: return "NewGame";
    case StageSetup: return "StageSetup";
    case Serve: return "Serve";
    case Play: return "Play";
    case NextStage: return "NextStage";
    case Ending: return "Ending";
    case GameOver: return "GameOver";
    case NameEntry: return "NameEntry";
    default: return "other";
  }
}

class RandomPlayer {
 public:
  explicit RandomPlayer(uint32_t seed) : random_(seed) {}

  PassInput Next() {
    if (away_ > 0) {
      --away_;
      PassInput in;
      in.focused = false;
      return in;
    }
    if (Chance(0.002)) away_ = Between(1, 120);
    if (Chance(0.02)) {
      x_ = Between(0, 1023);
      y_ = Between(0, 767);
    } else {
      x_ = std::clamp(x_ + Between(-12, 12), 0, 1023);
      y_ = std::clamp(y_ + Between(-12, 12), 0, 767);
    }
    if (holdButton_ > 0) --holdButton_;
    if (Chance(0.03)) holdButton_ = Chance(0.8) ? 1 : Between(2, 60);
    PassInput in = At(x_, y_);
    in.button = holdButton_ > 0;
    if (Chance(0.01)) in.keys.push_back(platform::KeySpace);
    if (Chance(0.08)) in.keys.push_back(platform::FirstLetterKey + Between(0, 25));
    if (Chance(0.01)) in.keys.push_back(platform::FirstLetterKey + Between(0, 25));
    if (Chance(0.01)) in.keys.push_back(platform::KeyBackspace);
    if (Chance(0.003)) in.keys.push_back(platform::KeyEnter);
    return in;
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int Between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random_); }

 private:
  std::mt19937 random_;
  int x_ = 512, y_ = 384, away_ = 0, holdButton_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // a crash still leaves the figures so far
  int passes = 200000;
  int64_t seed = ScriptSeed;
  bool sdl = false;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--sdl") {
      sdl = true;
    } else if (i + 1 < argc && flag == "--passes") {
      passes = std::atoi(argv[++i]);
    } else if (i + 1 < argc && flag == "--seed") {
      seed = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: quobly_soak [--passes N] [--seed S] [--sdl]\n");
      return 2;
    }
  }
  if (sdl) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
  }

  std::map<int, long> passesIn;
  std::map<int, double> titleHeapFirst, titleHeapLast;  // by the girl shown, after the first minute
  std::string titleHeaps;
  double heapAtMinute = 0, heapPeakAfter = 0, residentAtMinute = 0;
  int stagesCleared = 0, games = 0, highestStage = 0;
  auto start = std::chrono::steady_clock::now();
  platform::StartPlatform(sdl ? platform::Backend::Sdl : platform::Backend::Headless);
  {
    ScopedWorkDir dir;
    ResetWorld();
    StartScriptedGame(seed);
    RandomPlayer player(static_cast<uint32_t>(seed));
    int lastState = shell.gameState;
    for (int pass = 1; pass <= passes; ++pass) {
      if (RunPasses({player.Next()}) != 1) {
        std::fprintf(stderr, "the loop ended at pass %d\n", pass);
        return 1;
      }
      ++passesIn[shell.gameState];
      // The headless backend keeps every sound call for tests to read: not the game's memory.
      platform::headless::ClearSoundCalls();
      if (shell.gameState != lastState) {
        if (shell.gameState == NextStage) ++stagesCleared;
        // Most stages are cleared at their first pop, so whole games come round to the ending.
        if (shell.gameState == Serve && lastState == StageSetup && player.Chance(0.9)) play.frontQuota = 1;
        if (shell.gameState == NewGame) ++games;
        if (shell.gameState == Title && pass > FirstMinute) {
          // The heap on the title's first frame, once the last game's pictures are gone.
          RunPasses({At(1, 1)});
          ++passesIn[shell.gameState];
          ++pass;
          double heap = HeapMiB();
          if (!titleHeapFirst.count(shell.selectedGirl)) titleHeapFirst[shell.selectedGirl] = heap;
          titleHeaps += ' ';
          titleHeaps += std::to_string(shell.selectedGirl) + ":" + std::to_string(heap).substr(0, 5);
          titleHeapLast[shell.selectedGirl] = heap;
        }
        lastState = shell.gameState;
      }
      if (shell.gameState == Play) highestStage = std::max(highestStage, shell.stage);
      if (pass == FirstMinute) {
        heapAtMinute = HeapMiB();
        residentAtMinute = ResidentMiB("VmRSS:");
      }
      if (pass > FirstMinute) heapPeakAfter = std::max(heapPeakAfter, HeapMiB());
      if (pass % 20000 == 0)
        std::printf("pass %6d  heap %7.1f MiB  resident %7.1f MiB  state %s\n", pass, HeapMiB(), ResidentMiB("VmRSS:"),
                    StateName(shell.gameState));
    }
    // On SDL, Escape ends the process itself, before the figures are printed.
    if (!sdl) {
      PassInput escape;
      escape.keys = {platform::KeyEscape};
      RunPasses({escape});
    }
  }
  platform::StopPlatform();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("%d passes in %.1f s (%.0f passes/s): %d games, %d stages cleared, highest stage %d\n", passes, seconds,
              passes / seconds, games, stagesCleared, highestStage);
  bool ok = true;
  for (int state : {Startup, Title, NewGame, StageSetup, Serve, Play, NextStage, Ending, GameOver, NameEntry}) {
    std::printf("  %-10s %7ld passes\n", StateName(state), passesIn[state]);
    if (state != Startup && passesIn[state] == 0) ok = false;
  }
  std::printf("heap after the first minute %.1f MiB, at most %.1f MiB later; resident %.1f MiB then, peak %.1f MiB\n",
              heapAtMinute, heapPeakAfter, residentAtMinute, ResidentMiB("VmHWM:"));
  std::printf("heap at each title, girl:MiB%s\n", titleHeaps.c_str());
  for (const auto& [girl, first] : titleHeapFirst) {
    double last = titleHeapLast[girl];
    std::printf("heap on the title with girl %d: first %.2f MiB, last %.2f MiB\n", girl, first, last);
    if (last > first + 1.0) ok = false;
  }
  std::printf(ok ? "soak passed\n" : "SOAK FAILED: a state never reached, or the heap grew\n");
  return ok ? 0 : 1;
}
