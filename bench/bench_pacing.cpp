// Paced presents on the SDL backend with a drawn frame: the play frame at its full load (see
// play_world.h) drawn in memory and presented to a 1920 x 1080 window each pass, as a machine
// without a GPU does. It gives the interval between presents (mean, 99th percentile, longest)
// and the CPU each frame costs the game's thread. The dummy driver's presents return at once, so
// the pacing alone sets the intervals, as long as the drawing leaves room for it.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/display.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "play_world.h"
#include "scoped_work_dir.h"
#include "shell/hud.h"

// Start-up loads and stores ".000bin": the whole run keeps it in a folder of its own.
static const ScopedWorkDir workDir;

namespace {

double Milliseconds(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_PacedPresent(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  platform::StartPlatform(platform::Backend::Sdl);
  BuildWorstCase();
  auto* window = static_cast<SDL_Window*>(platform::sdl::DisplayWindow());
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowSize(window, 1920, 1080);
  FrameLoop loop;
  std::vector<double> intervals;
  platform::PresentFrame(platform::PacedSync);
  double last = Milliseconds(CLOCK_MONOTONIC), cpuStart = Milliseconds(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : state) {
    loop.RestoreNowAndThen(state);
    DrawPlayfield();
    DrawHud(HudScreen::Play);
    platform::PresentFrame(platform::PacedSync);
    StepPlayfield(300, 300, 0);
    double now = Milliseconds(CLOCK_MONOTONIC);
    intervals.push_back(now - last);
    last = now;
  }
  const double cpu = Milliseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
  platform::StopPlatform();
  std::sort(intervals.begin(), intervals.end());
  double sum = 0;
  for (double interval : intervals) sum += interval;
  state.counters["mean_ms"] = sum / static_cast<double>(intervals.size());
  state.counters["p99_ms"] = intervals[intervals.size() * 99 / 100];
  state.counters["max_ms"] = intervals.back();
  state.counters["cpu_ms_per_frame"] = cpu / static_cast<double>(intervals.size());
}
BENCHMARK(BM_PacedPresent)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
