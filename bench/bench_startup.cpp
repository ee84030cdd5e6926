// Start-up cost: registering the embedded files and the Startup state's loading.
#include <benchmark/benchmark.h>

#include "platform/lifecycle.h"
#include "shell/embedded_assets.h"
#include "shell/main_loop.h"
#include "shell/state_handlers.h"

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
