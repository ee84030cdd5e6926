// The play frame at the playfield's full load: 10 balls in flight, 50 front and 50 back bubbles,
// every popup and sparkle in use, the flowers, the girl and the heads-up display. The update alone
// on the headless backend (goal: under 0.1 ms), and the whole frame drawn in software at 1024 x 768
// as on a machine without a GPU renderer, and presented (goal: under 8 ms, so 60 frames a second hold
// without a graphics card).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/display.h"
#include "platform/lifecycle.h"
#include "platform/random.h"
#include "playfield/game_flow.h"
#include "playfield/play_frame.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/spawners.h"
#include "playfield/stage_setup.h"
#include "rig/girl_rig.h"
#include "scoped_work_dir.h"
#include "shell/hud.h"
#include "shell/main_loop.h"
#include "shell/shared_images.h"
#include "shell/shell_values.h"
#include "shell/state_handlers.h"

// Start-up loads and stores ".000bin": the whole run keeps it in a folder of its own.
static const ScopedWorkDir workDir;

namespace {

using platform::RandomIntBetween;

// A stage of the last girl set up by the game itself, then loaded to the full.
void BuildWorstCase() {
  StartUpGame();
  LoadAssets();
  platform::SeedRandom(4242);
  shell.selectedGirl = 2;
  StartNewGame();
  shell.stage = 7;
  SetUpStage();
  PrepareServe();
  play.hitPower = 0;  // nothing pops, so every frame keeps the full load
  play.catchCount = 5;
  // Halfway through a fade, so both the dimmer and the front bubbles are drawn.
  play.playLayer = BackLayer;
  play.targetLayer = FrontLayer;
  play.layerFadeTimer = 5;
  for (int i = 40; i < 50; ++i) {
    Bubble& b = pools.frontBubbles[static_cast<size_t>(i)];
    b = pools.frontBubbles[static_cast<size_t>(i - 40)];
    b.x = static_cast<float>(RandomIntBetween(50, 550));
  }
  for (Ball& ball : pools.balls) {
    float x = static_cast<float>(RandomIntBetween(100, 500));
    float y = static_cast<float>(RandomIntBetween(100, 600));
    float angle = static_cast<float>(RandomIntBetween(0, 359));
    ball.active = 1;
    ball.kind = BallMoving;
    ball.speed = 8;
    ball.angle = angle;
    ball.x = x;
    ball.y = y;
  }
  play.ballsInPlay = 10;
  for (int i = 0; i < 30; ++i)
    SpawnPointsPopup(static_cast<float>(RandomIntBetween(40, 600)), static_cast<float>(RandomIntBetween(40, 600)),
                     RandomIntBetween(10, 99999));
  for (int i = 0; i < 80; ++i) SpawnStarSplash(static_cast<float>(30 * (i % 20)), static_cast<float>(100 + 8 * i));
  for (BGFlowers& flower : pools.bgFlowers) flower.Respawn();
  // A first frame puts the girl's joints in place.
  DrawPlayfield();
}

// Puts the world back now and then, before the popups, sparkles and flowers run out.
class FrameLoop {
 public:
  FrameLoop() : start_(pools), startValues_(play), startRig_(girlRig) {}
  void RestoreNowAndThen(benchmark::State& state) {
    if (++frames_ < 32) return;
    state.PauseTiming();
    pools = start_;
    play = startValues_;
    girlRig = startRig_;
    frames_ = 0;
    state.ResumeTiming();
  }

 private:
  const Pools start_;
  const PlayValues startValues_;
  const GirlRig startRig_;
  int frames_ = 0;
};

void BM_PlayUpdate(benchmark::State& state) {
  platform::StartPlatform(platform::Backend::Headless);
  BuildWorstCase();
  FrameLoop loop;
  for (auto _ : state) {
    loop.RestoreNowAndThen(state);
    StepPlayfield(300, 300, 0);
    benchmark::DoNotOptimize(pools.balls[0].x);
  }
  platform::StopPlatform();
}
BENCHMARK(BM_PlayUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameSoftwareRenderer(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  platform::StartPlatform(platform::Backend::Sdl);
  BuildWorstCase();
  FrameLoop loop;
  for (auto _ : state) {
    loop.RestoreNowAndThen(state);
    DrawPlayfield();
    DrawHud(HudScreen::Play);
    platform::PresentFrame(0);  // unpaced: the time of the work itself
    StepPlayfield(300, 300, 0);
  }
  platform::StopPlatform();
}
BENCHMARK(BM_PlayFrameSoftwareRenderer)->Unit(benchmark::kMillisecond);

}  // namespace
