// Paced presents on the SDL backend: the interval between presents (mean and
// 99th percentile) and the CPU each frame costs the game's thread. The dummy
// driver's presents return at once, so the pacing alone sets the intervals.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/display.h"
#include "platform/lifecycle.h"

namespace {

double NowMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_PacedPresent(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  platform::StartPlatform(platform::Backend::Sdl);
  platform::OpenDisplay(1024, 768, 32, 60, 0);
  std::vector<double> intervals;
  platform::PresentFrame(platform::PacedSync);
  double last = NowMilliseconds();
  for (auto _ : state) {
    platform::PresentFrame(platform::PacedSync);
    double now = NowMilliseconds();
    intervals.push_back(now - last);
    last = now;
  }
  platform::StopPlatform();
  std::sort(intervals.begin(), intervals.end());
  double sum = 0;
  for (double interval : intervals) sum += interval;
  state.counters["mean_ms"] = sum / static_cast<double>(intervals.size());
  state.counters["p99_ms"] = intervals[intervals.size() * 99 / 100];
  state.counters["max_ms"] = intervals.back();
}
BENCHMARK(BM_PacedPresent)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
