// One stage set-up: the girl's 37 part pictures decoded, the stage built and its music set loaded.
// It runs between two frames, so it should stay well under 50 ms.
#include <benchmark/benchmark.h>

#include "platform/headless.h"
#include "platform/lifecycle.h"
#include "platform/sound.h"
#include "playfield/stage_setup.h"
#include "rig/girl_images.h"
#include "scoped_work_dir.h"
#include "shared_state/shell_values.h"
#include "shell/main_loop.h"
#include "shell/state_handlers.h"

// Start-up loads and stores ".000bin": the whole run keeps it in a folder of its own.
static const ScopedWorkDir workDir;

static void BM_SetUpStage(benchmark::State& state) {
  platform::StartPlatform(platform::Backend::Headless);
  StartUpGame();
  LoadAssets();
  shell.selectedGirl = static_cast<int>(state.range(0));
  shell.stage = static_cast<int>(state.range(1));
  for (auto _ : state) {
    SetUpStage();
    // As the step to the next stage does, so each set-up decodes afresh.
    FreeGirlImages();
    platform::headless::ClearSoundCalls();
  }
  platform::StopPlatform();
}
BENCHMARK(BM_SetUpStage)->Args({0, 1})->Args({1, 5})->Args({2, 10})->Unit(benchmark::kMillisecond);
