#pragma once
// The playfield at its full load, as the play benchmarks draw and update it: a stage of the last
// girl set up by the game itself, then 6 balls in flight that pop what they hit, 50 front and 50
// back bubbles with splitting and multi-ball ones among them (so balls multiply up to the pool's
// 10), popups and sparkles in use, the flowers, the girl and the heads-up display. The world is
// put back now and then, before the bubbles, popups and sparkles run out.
#include <benchmark/benchmark.h>

#include "platform/random.h"
#include "playfield/bubble_kinds.h"
#include "playfield/game_flow.h"
#include "playfield/play_frame.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/spawners.h"
#include "playfield/stage_setup.h"
#include "rig/girl_rig.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/main_loop.h"
#include "shell/state_handlers.h"

inline void BuildWorstCase() {
  using platform::RandomIntBetween;
  StartUpGame();
  LoadAssets();
  platform::SeedRandom(4242);
  shell.selectedGirl = 2;
  StartNewGame();
  shell.stage = 7;
  SetUpStage();
  PrepareServe();
  // Every hit pops, and the stage never ends however many pop.
  play.hitPower = 1000;
  play.frontQuota = play.backQuota = 1 << 30;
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
  for (size_t i = 0; i < pools.frontBubbles.size(); i += 4) {
    pools.frontBubbles[i].kind = i % 8 == 0 ? SplitBubble : MultiBallBubble;
    pools.backBubbles[i].kind = SplitBubble;
  }
  for (size_t i = 0; i < 6; ++i) {
    Ball& ball = pools.balls[i];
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
  play.ballsInPlay = 6;
  for (int i = 0; i < 30; ++i)
    SpawnPointsPopup(static_cast<float>(RandomIntBetween(40, 600)), static_cast<float>(RandomIntBetween(40, 600)),
                     RandomIntBetween(10, 99999));
  for (int i = 0; i < 80; ++i) SpawnStarSplash(static_cast<float>(30 * (i % 20)), static_cast<float>(100 + 8 * i));
  for (BGFlowers& flower : pools.bgFlowers) flower.Respawn();
  // A first frame puts the girl's joints in place.
  DrawPlayfield();
}

// The first stage of the first girl as a player starts it (the CPU script's choice): the ball on
// the paddle, the bubbles as the stage sets them up.
inline void BuildFirstStage() {
  StartUpGame();
  LoadAssets();
  platform::SeedRandom(4242);
  shell.selectedGirl = 0;
  StartNewGame();
  SetUpStage();
  PrepareServe();
  DrawPlayfield();
}

// Puts the world back every `period` frames, and counts what happened in play meanwhile.
class FrameLoop {
 public:
  explicit FrameLoop(int period = 64) : period_(period), start_(pools), startValues_(play), startRig_(girlRig) {}
  void RestoreNowAndThen(benchmark::State& state) {
    Count();
    if (++frames_ < period_) return;
    state.PauseTiming();
    pools = start_;
    play = startValues_;
    girlRig = startRig_;
    frames_ = 0;
    state.ResumeTiming();
  }
  // Frames since the world was last put back.
  int Frame() const { return frames_; }
  // Pops and balls in flight a frame, on average.
  void Report(benchmark::State& state) const {
    state.counters["pops_per_frame"] = static_cast<double>(pops_) / static_cast<double>(counted_);
    state.counters["balls_in_play"] = static_cast<double>(ballFrames_) / static_cast<double>(counted_);
  }

 private:
  void Count() {
    const long long quotas = static_cast<long long>(play.frontQuota) + play.backQuota;
    if (frames_ > 0) pops_ += lastQuotas_ - quotas;
    lastQuotas_ = quotas;
    ballFrames_ += play.ballsInPlay;
    ++counted_;
  }
  const int period_;
  const Pools start_;
  const PlayValues startValues_;
  const GirlRig startRig_;
  int frames_ = 0;
  long long pops_ = 0, ballFrames_ = 0, counted_ = 0;
  long long lastQuotas_ = 0;
};
