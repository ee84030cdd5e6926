// Records the games in tests/fixtures/ with the scripted player, and replays a recording on either
// backend with its time and peak memory (for the benchmarks).
//
//   quobly_record full|lost|pauses OUT.rec [--girl N] [--seed S] [--limit PASSES]
//   quobly_record replay IN.rec [--sdl]
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "game_script.h"
#include "platform/lifecycle.h"
#include "recording.h"
#include "scripted_player.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace {

// Returns the process's peak resident set in MiB: the kernel gives VmHWM in kB, so 204800 kB
// becomes 200.0. The offset 6 skips "VmHWM:", and atof skips the blanks and stops at " kB". It
// returns 0 when the file or the line is absent.
double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

// Returns 2 so that main can return it as the exit status, apart from the 1 used when a replay or
// a write fails.
int Usage() {
  std::fprintf(stderr,
               "usage: quobly_record full|lost|pauses OUT.rec [--girl N] [--seed S] [--limit PASSES]\n"
               "       quobly_record replay IN.rec [--sdl]\n");
  return 2;
}

// Plays the recording in a fresh world and working directory; true when it reaches its own end.
bool ReplayMatches(const Recording& recording, platform::Backend backend, bool report) {
  // Starts the platform itself and stops it before returning, so a caller must have stopped any
  // platform it started first, as the recording path does before its check.
  platform::StartPlatform(backend);
  bool same = false;
  {
    // The inner scope ends the work directory before StopPlatform runs.
    ScopedWorkDir dir;
    ResetWorld();
    auto start = std::chrono::steady_clock::now();
    std::vector<StateChange> states = Replay(recording);
    // The timing covers Replay alone, not the world reset or the comparison.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EndState end = CurrentEndState();
    // Both the end state and the full list of state changes must equal the recorded ones.
    same = end == recording.end && states == recording.states;
    if (report) {
      std::printf("replayed %zu passes in %.2f s (%.0f passes/s), peak resident %.1f MiB\n", recording.passes.size(),
                  seconds, recording.passes.size() / seconds, PeakResidentMiB());
      std::printf("reached  %s\nexpected %s\n%s\n", Describe(end).c_str(), Describe(recording.end).c_str(),
                  same ? "same end" : "DIFFERENT END");
    }
  }
  platform::StopPlatform();
  return same;
}

// A replay stopped from outside has not reached its end: say so and fail, rather than let SDL turn
// the signal into the game's own quit, which ends the program with status 0 and nothing printed.
extern "C" void StopReplay(int signal) {
  // Uses only write and _exit, which may be called inside a signal handler. The status follows the
  // shell's 128 plus signal, so SIGINT (2) exits with 130 and SIGTERM (15) with 143.
  const char message[] = "quobly_record: replay stopped by a signal before its end\n";
  ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  (void)written;
  _exit(128 + signal);
}

void StopReplayOnSignals() {
  // Tells SDL not to install its own signal handlers; it must be set before the platform starts,
  // as main does ahead of StartPlatform.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  struct sigaction action {};
  action.sa_handler = StopReplay;
  sigemptyset(&action.sa_mask);
  // The action was zero-initialised, so no flags are set, and the same handler serves all three
  // signals.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string mode = argv[1], path = argv[2];
  int girl = 0, limit = 400000;
  int64_t seed = ScriptSeed;
  bool sdl = false;
  // Options follow the mode and path. A flag that takes a value needs one more argument, or it
  // falls through to Usage.
  for (int i = 3; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--sdl") {
      sdl = true;
    } else if (i + 1 < argc && flag == "--girl") {
      // Keeps the girl in 0 to 2 for non-negative input: --girl 4 gives 1.
      girl = std::atoi(argv[++i]) % 3;
    } else if (i + 1 < argc && flag == "--seed") {
      seed = std::atoll(argv[++i]);
    } else if (i + 1 < argc && flag == "--limit") {
      limit = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }

  if (mode == "replay") {
    StopReplayOnSignals();
    if (sdl) {
      // The third argument 0 leaves any value already in the environment untouched.
      setenv("SDL_VIDEODRIVER", "dummy", 0);
      setenv("SDL_AUDIODRIVER", "dummy", 0);
      setenv("SDL_RENDER_DRIVER", "software", 0);
    }
    std::string error;
    auto recording = ReadRecordingFile(path, &error);
    if (!recording) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    return ReplayMatches(*recording, sdl ? platform::Backend::Sdl : platform::Backend::Headless, true) ? 0 : 1;
  }

  PlayerPlan plan;
  if (mode == "full")
    plan = PlayerPlan::FullGame;
  else if (mode == "lost")
    plan = PlayerPlan::LostGame;
  else if (mode == "pauses")
    plan = PlayerPlan::PausesAndFocus;
  else
    return Usage();

  Recording recording;
  // The seed is kept in the recording so that a replay can start the same scripted game.
  recording.seed = seed;
  int highestStage = 0;
  platform::StartPlatform(platform::Backend::Headless);
  {
    ScopedWorkDir dir;
    ResetWorld();
    StartScriptedGame(seed);
    ScriptedPlayer player(plan, girl, static_cast<uint32_t>(seed));
    StateWatch watch;
    // Stops when the plan is done, when limit passes have run, or when watch.Pass returns false.
    while (!player.Done() && watch.Passes() < limit) {
      PassInput in = player.Next();
      // The input is stored before it runs, so the recording also holds the pass that ended the
      // run.
      recording.passes.push_back(in);
      if (!watch.Pass(in)) break;
      if (shell.gameState == Play && shell.stage > highestStage) highestStage = shell.stage;
    }
    recording.states = watch.Changes();
    recording.end = CurrentEndState();
    // An unfinished plan is only reported; the recording still goes on to be checked and written.
    if (!player.Done()) std::fprintf(stderr, "the plan did not finish within %d passes\n", limit);
  }
  platform::StopPlatform();
  std::printf("%zu passes, highest stage played %d, end %s\n", recording.passes.size(), highestStage,
              Describe(recording.end).c_str());
  // Replays headless before writing, so a file is written only when the recording reproduces its
  // own end.
  if (!ReplayMatches(recording, platform::Backend::Headless, false)) {
    std::fprintf(stderr, "a replay of the recording does not reach its end: nothing written\n");
    return 1;
  }
  if (!WriteRecordingFile(path, recording)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  // Reports the size of the formatted recording.
  std::printf("wrote %s (%zu bytes)\n", path.c_str(), FormatRecording(recording).size());
  return 0;
}
