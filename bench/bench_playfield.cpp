// One running frame's worth of ball and bubble work at the playfield's full load: 10 balls, each
// updated and tested against 50 bubbles and 4 doors, 50 front and 50 back bubbles moved, and the
// 1,225 bubble pairs of each pool tested. Target: well under 20 microseconds a frame.
#include <benchmark/benchmark.h>

#include "platform/random.h"
#include "playfield/ball.h"
#include "playfield/bubble.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_setup.h"

namespace {

using platform::RandomIntBetween;

// A stage as the set-up leaves it, with every ball in flight.
void BuildWorld() {
  pools = Pools{};
  play = PlayValues{};
  platform::SeedRandom(4242);
  play.lives = 5;
  play.hitPower = 0;  // nothing pops, so every frame keeps the full load
  play.frontQuota = 40;
  play.backQuota = 50;
  play.ballsInPlay = 10;
  play.speedHitScore = 10;
  pools.paddle.Init(StagePaddle);
  pools.exitDoors[0].Init(StageDoors[0]);
  pools.exitDoors[1].Init(StageDoors[1]);
  pools.exitDoors[2].Init(StageDoors[2]);
  pools.exitDoors[3].Init(StageDoors[3]);
  const int kinds[] = {PlainBubble, CatchBubble, SpeedUpBubble, SlowDownBubble,  SplitBubble,
                       FixedBubble, ToughBubble, BreederBubble, MultiBallBubble, PlainBubble};
  for (int i = 0; i < 50; ++i) {
    float x = static_cast<float>(RandomIntBetween(50, 550));
    float y = static_cast<float>(650 - RandomIntBetween(50, 300));
    float vx = static_cast<float>((RandomIntBetween(1, 99) - 50) / 10);
    float vy = static_cast<float>(-RandomIntBetween(1, 2));
    FieldValues values = StageFrontBubble;
    values.kind = kinds[i % 10];
    values.vx = vx;
    values.vy = vy;
    values.x = x;
    values.y = y;
    pools.frontBubbles[i].Init(values);
  }
  for (Bubble& b : pools.backBubbles) {
    float x = static_cast<float>(RandomIntBetween(50, 550));
    float y = static_cast<float>(RandomIntBetween(50, 600));
    b.Init(StageBackBubble);
    b.x = x;
    b.y = y;
  }
  for (Ball& ball : pools.balls) {
    float x = static_cast<float>(RandomIntBetween(100, 500));
    float y = static_cast<float>(RandomIntBetween(100, 600));
    float angle = static_cast<float>(RandomIntBetween(0, 359));
    ball.Init(ServedBall);
    ball.active = 1;
    ball.kind = BallMoving;
    ball.speed = 8;
    ball.angle = angle;
    ball.x = x;
    ball.y = y;
  }
}

void BallAndBubbleFrame() {
  for (Ball& ball : pools.balls) pools.paddle.CollideBall(ball);
  auto& layerBubbles = play.playLayer == FrontLayer ? pools.frontBubbles : pools.backBubbles;
  for (Ball& ball : pools.balls) {
    ball.Update(0, 0, 0);
    for (Bubble& bubble : layerBubbles) ball.CollideBubble(bubble);
    for (const ExitDoor& door : pools.exitDoors) ball.CollideDoor(door);
  }
  for (int i = 0; i < 50; ++i) pools.backBubbles[i].FollowAnchor(300, 100 + 100 * static_cast<float>(i / 10));
  for (Bubble& b : pools.frontBubbles) {
    b.Update();
    b.BreedAndGrow();
  }
  pools.exitDoors[0].Slide(0);
  pools.exitDoors[1].Slide(1);
  for (auto* pool : {&pools.backBubbles, &pools.frontBubbles})
    for (int i = 0; i < 49; ++i)
      if ((*pool)[i].active > 0)
        for (int j = i + 1; j < 50; ++j) (*pool)[i].BounceOffBubble((*pool)[j]);
}

void BM_BallAndBubbleFrame(benchmark::State& state) {
  BuildWorld();
  const Pools start = pools;
  const PlayValues startValues = play;
  int frames = 0;
  for (auto _ : state) {
    // Put the world back now and then, before balls are lost or sent to the back layer.
    if (++frames == 32) {
      state.PauseTiming();
      pools = start;
      play = startValues;
      frames = 0;
      state.ResumeTiming();
    }
    BallAndBubbleFrame();
    benchmark::DoNotOptimize(pools.balls[0].x);
  }
}
BENCHMARK(BM_BallAndBubbleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
