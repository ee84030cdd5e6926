// Start-up cost: registering the embedded files, the Startup state's loading,
// and the whole way from the platform's start to the first title frame shown.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/headless.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "scoped_work_dir.h"
#include "shell/embedded_assets.h"
#include "shell/main_loop.h"
#include "shell/state_handlers.h"

// Start-up loads and stores ".000bin": the whole run keeps it in a folder of its own.
static const ScopedWorkDir workDir;

static void BM_RegisterEmbeddedAssets(benchmark::State& state) {
  for (auto _ : state) RegisterEmbeddedAssets();
}
BENCHMARK(BM_RegisterEmbeddedAssets);

static void BM_StartUpAndLoadAssets(benchmark::State& state) {
  platform::StartPlatform(platform::Backend::Headless);
  for (auto _ : state) {
    StartUpGame();
    LoadAssets();
  }
  platform::StopPlatform();
}
BENCHMARK(BM_StartUpAndLoadAssets)->Unit(benchmark::kMillisecond);

// What a player waits for: SDL brought up, the window and renderer made, the
// save file loaded, the Startup loading, the title's own loading and its first
// frame presented (on the dummy video driver, drawn in memory, so the window
// system's own time is not in it).
static void BM_StartToFirstTitleFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  for (auto _ : state) {
    platform::StartPlatform(platform::Backend::Sdl);
    platform::sdl::SetUnpaced(true);  // the time after the present is not the player's wait
    StartUpGame();
    while (platform::headless::PresentCount() == 0) RunPass();
    state.PauseTiming();
    platform::StopPlatform();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
