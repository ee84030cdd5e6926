// The play frame at the playfield's full load (see play_world.h): the update alone on the
// headless backend (goal: under 0.1 ms), and the whole frame drawn in memory, as on a machine
// without a GPU renderer, and presented to a 1920 x 1080 window, so the picture is scaled to its
// 1440 x 1080 letterbox (goal: under 8 ms, so 60 frames a second hold without a graphics card).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/display.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "platform/soft_raster.h"
#include "play_world.h"
#include "scoped_work_dir.h"
#include "shell/hud.h"

// Start-up loads and stores ".000bin": the whole run keeps it in a folder of its own.
static const ScopedWorkDir workDir;

namespace {

void BM_PlayUpdate(benchmark::State& state) {
  platform::StartPlatform(platform::Backend::Headless);
  BuildWorstCase();
  FrameLoop loop;
  for (auto _ : state) {
    loop.RestoreNowAndThen(state);
    StepPlayfield(300, 300, 0);
    benchmark::DoNotOptimize(pools.balls[0].x);
  }
  loop.Report(state);
  platform::StopPlatform();
}
BENCHMARK(BM_PlayUpdate)->Unit(benchmark::kMicrosecond);

// The dummy driver's desktop is 1024 x 768: the window is made 1920 x 1080 by hand, as a full-HD desktop's.
void OpenFullHdWindow() {
  auto* window = static_cast<SDL_Window*>(platform::sdl::DisplayWindow());
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowSize(window, 1920, 1080);
  SDL_PumpEvents();
}

// A world built on the SDL backend in a 1920 x 1080 window, drawn by the inner loops the
// benchmark's argument names (0 the plain reference, 1 SSE2, 2 AVX2, or the widest the processor has).
void StartFrameBenchmark(benchmark::State& state, void (*build)()) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  platform::StartPlatform(platform::Backend::Sdl);
  build();
  OpenFullHdWindow();
  platform::detail::UseSoftPaths(static_cast<platform::detail::SoftPaths>(state.range(0)));
}

void StopFrameBenchmark() {
  platform::detail::UseSoftPaths(platform::detail::BestSoftPaths());
  platform::StopPlatform();
}

void BM_PlayFrameDrawnInMemory(benchmark::State& state) {
  StartFrameBenchmark(state, BuildWorstCase);
  FrameLoop loop;
  for (auto _ : state) {
    loop.RestoreNowAndThen(state);
    DrawPlayfield();
    DrawHud(HudScreen::Play);
    platform::PresentFrame(0);  // unpaced: the time of the work itself
    StepPlayfield(300, 300, 0);
  }
  loop.Report(state);
  SDL_Surface* surface = SDL_GetWindowSurface(static_cast<SDL_Window*>(platform::sdl::DisplayWindow()));
  state.counters["window_width"] = surface ? surface->w : 0;
  StopFrameBenchmark();
}
BENCHMARK(BM_PlayFrameDrawnInMemory)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// An ordinary frame of play, as bench/cpu_beside_peer.sh plays it: the first stage of the first
// girl, the pointer sweeping the field and the ball launched, drawn in memory and presented to a
// 1920 x 1080 window. The frame around the field and the panel stay as they were, as in the game.
void BM_PlayFrameAsPlayed(benchmark::State& state) {
  StartFrameBenchmark(state, BuildFirstStage);
  // Ten seconds of play, then from the start again, before a lost ball ends the serve.
  FrameLoop loop(600);
  for (auto _ : state) {
    loop.RestoreNowAndThen(state);
    const int frame = loop.Frame();
    DrawPlayfield();
    DrawHud(HudScreen::Play);
    platform::PresentFrame(0);
    StepPlayfield(20 + (frame * 8) % 560, 384, frame % 60 == 1 ? 1 : 0);
  }
  StopFrameBenchmark();
}
BENCHMARK(BM_PlayFrameAsPlayed)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
