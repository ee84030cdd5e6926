// Whole games over the real main loop: serves, lost lives, game over, cleared stages up to the
// ending, extra lives, the pause, the trip through the back layer and a long run replayed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game_script.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "rig/girl_rig.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

constexpr int FarLeft = 150;  // a pointer x that keeps the paddle away from a ball in the middle

// Follows the rising ball and clicks now and then, to launch a held or caught ball.
PassInput SteadyPlayer(int pass) {
  // Clicks on every 60th pass (0, 60, 120 and so on), so a held or caught ball waits at most 59
  // passes.
  PassInput in = At(RisingBallX(), 300);
  in.button = pass % 60 == 0;
  return in;
}

// Sends ball 0 straight up from just under the top edge, where it is lost in the next frame.
void SendBallOut() {
  // Ball 0 is reused whatever its kind was, so callers need it to be the served ball.
  Ball& ball = pools.balls[0];
  ball.kind = BallMoving;
  ball.x = 300;
  ball.y = 4;
  ball.angle = 270;
}

// Counts only Start calls for the exact clip name, from the calls the headless backend keeps; gain
// and other calls are ignored.
int StartsOf(const std::string& clip) {
  int n = 0;
  for (const hl::SoundCall& call : hl::SoundCalls()) n += call.kind == hl::SoundCallKind::Start && call.clip == clip;
  return n;
}

// Gives the gain of the latest Gain call, or -1 when none was made.
float LastGain() {
  float gain = -1;
  for (const hl::SoundCall& call : hl::SoundCalls())
    if (call.kind == hl::SoundCallKind::Gain) gain = call.gain;
  return gain;
}

class WholeGameTest : public HeadlessTest {
 protected:
  void SetUp() override {
    // The base set-up runs before the scripted game starts, so each test begins from a fresh
    // scripted game.
    HeadlessTest::SetUp();
    StartScriptedGame();
  }
};

TEST_F(WholeGameTest, AServeHoldsBallZeroUnderThePaddleUntilAClickLaunchesIt) {
  EnterPlay(1);
  ASSERT_EQ(shell.gameState, Play);
  EXPECT_EQ(play.playPhase, PhaseReady);
  EXPECT_EQ(play.phaseTimer, 240);
  EXPECT_EQ(play.lives, 5);
  // Only ball 0 takes part in a serve; balls 1 to 9 stay inactive.
  for (int i = 1; i < 10; ++i) EXPECT_EQ(pools.balls[i].active, 0) << i;

  RunPasses(Hold(250, 300, 3));
  const Ball& ball = pools.balls[0];
  EXPECT_EQ(ball.kind, BallHeld);
  EXPECT_EQ(ball.x, 250);
  EXPECT_EQ(ball.y, 30);
  RunPasses(HoldButton(250, 300, 1));
  EXPECT_EQ(ball.kind, BallMoving);
  EXPECT_EQ(ball.speed, 8);
  EXPECT_EQ(ball.angle, 90);
  EXPECT_EQ(ball.y, 40);
  EXPECT_EQ(play.playPhase, PhaseReady) << "the ready phase holds nothing back";
  // Four passes have run since entering play (three held, one click), so the timer went from 240
  // to 236 while the ball was launched.
  EXPECT_EQ(play.phaseTimer, 236);
}

TEST_F(WholeGameTest, ALostBallWithLivesLeftServesAgainAfter180FramesKeepingTheStage) {
  EnterPlay(0);
  RunPasses(Click(FarLeft, 300) + Hold(FarLeft, 300, 20));
  play.score = 4560;
  play.bonus = 3000;
  play.catchCount = 2;
  SendBallOut();
  // The ball is lost on pass 32.
  ASSERT_EQ(RunPassesUntil(
                At(FarLeft, 300), [] { return play.missTimer > 0; }, 40),
            32);
  EXPECT_EQ(play.lives, 5);
  // The frame that freed the ball is the first of the 180.
  EXPECT_EQ(RunPassesUntil(
                At(FarLeft, 300), [] { return shell.gameState == Serve; }, 400),
            179);
  EXPECT_EQ(play.lives, 4);

  std::vector<int> hitPointsBefore;
  // Inactive bubbles record -1, so the comparison covers which bubbles are live as well as their
  // hit points.
  for (const Bubble& b : pools.frontBubbles) hitPointsBefore.push_back(b.active > 0 ? b.hitPoints : -1);
  const int frontQuota = play.frontQuota;
  RunPasses(Hold(FarLeft, 300, 1));
  ASSERT_EQ(shell.gameState, Play);
  EXPECT_EQ(play.score, 4560);
  // The score survives the lost ball, while the bonus and the catch count go back to 0.
  EXPECT_EQ(play.bonus, 0);
  EXPECT_EQ(play.catchCount, 0);
  EXPECT_EQ(play.frontQuota, frontQuota);
  EXPECT_EQ(play.ballsInPlay, 1);
  EXPECT_EQ(pools.balls[0].kind, BallHeld);
  std::vector<int> hitPointsAfter;
  for (const Bubble& b : pools.frontBubbles) hitPointsAfter.push_back(b.active > 0 ? b.hitPoints : -1);
  EXPECT_EQ(hitPointsAfter, hitPointsBefore);
}

TEST_F(WholeGameTest, TheLastLifeShowsGameOverFor600FramesAndServesNoMore) {
  EnterPlay(2);
  RunPasses(Click(FarLeft, 300) + Hold(FarLeft, 300, 5));
  // With one life left, the next loss is the last.
  play.lives = 1;
  SendBallOut();
  ASSERT_GT(RunPassesUntil(
                At(FarLeft, 300), [] { return play.missTimer > 0; }, 40),
            0);
  EXPECT_EQ(play.playPhase, PhaseGameOver);
  EXPECT_EQ(play.phaseTimer, 599);
  // The count of lives reaches 0 after the same 1 + 179 frames as a serve, while the state is
  // still Play.
  EXPECT_EQ(RunPassesUntil(
                At(FarLeft, 300), [] { return play.lives == 0; }, 400),
            179);
  EXPECT_EQ(shell.gameState, Play);
  // 1 + 179 + 420 = 600 frames of game over before the state leaves Play.
  EXPECT_EQ(RunPassesUntil(
                At(FarLeft, 300), [] { return shell.gameState != Play; }, 600),
            420);
  EXPECT_EQ(shell.gameState, GameOver);
  // No ball is left active once game over is reached.
  for (const Ball& ball : pools.balls) EXPECT_EQ(ball.active, 0);
}

TEST_F(WholeGameTest, AClearedStageLeadsAfter600FramesToTheNextStagesSetUp) {
  EnterPlay(0, 3);
  // A quota of 1 clears the stage at the first pop.
  play.frontQuota = 1;
  auto cleared = [] { return play.playPhase == PhaseFrontCleared; };
  ASSERT_GT(RunPassesUntil(SteadyPlayer, cleared, 20000), 0);
  // The frame of the clear is the first of the 600.
  EXPECT_EQ(play.phaseTimer, 599);
  // 1 + 599 passes make the 600 frames before NextStage.
  EXPECT_EQ(RunPassesUntil(
                SteadyPlayer, [] { return shell.gameState == NextStage; }, 700),
            599);
  EXPECT_EQ(play.playPhase, PhasePlaying);
  // One more pass enters the set-up of stage 4, and two more bring play with a fresh quota.
  RunPasses(Hold(300, 300, 1));
  EXPECT_EQ(shell.gameState, StageSetup);
  EXPECT_EQ(shell.stage, 4);
  RunPasses(Hold(300, 300, 2));
  EXPECT_EQ(shell.gameState, Play);
  EXPECT_GT(play.frontQuota, 1) << "the new stage has its own quota";
}

TEST_F(WholeGameTest, ClearingTheTenthStageLeadsToTheEndingWithStageEleven) {
  EnterPlay(1, 10);
  play.frontQuota = 1;
  ASSERT_GT(RunPassesUntil(
                SteadyPlayer, [] { return shell.gameState == NextStage; }, 30000),
            0);
  // Past stage 10 the pass after NextStage goes to Ending, not to a set-up, with the stage counter
  // at 11.
  RunPasses(Hold(300, 300, 1));
  EXPECT_EQ(shell.gameState, Ending);
  EXPECT_EQ(shell.stage, 11);
}

TEST_F(WholeGameTest, ExtraLivesAt20000AndThenEvery70000EachWithItsSound) {
  EnterPlay(0);
  hl::ClearSoundCalls();  // the title plays the same effect when the girl is chosen
  struct Step {
    int score, lives, nextExtend, sounds;
  } steps[] = {
      {19990, 5, 20000, 0},   {20000, 6, 90000, 1},
      {89999, 6, 90000, 1},   {160000, 7, 160000, 2},  // two thresholds at once: one life per frame
      {160000, 8, 230000, 3},
  };
  // Each step sets the score and runs one pass. At 160000 both the 90000 and the 160000 thresholds
  // are due, but one pass gives one life: lives 7 with the next at 160000, then 8 with the next at
  // 230000.
  for (const Step& s : steps) {
    play.score = s.score;
    RunPasses(Hold(300, 300, 1));
    EXPECT_EQ(play.lives, s.lives) << s.score;
    EXPECT_EQ(play.nextExtend, s.nextExtend) << s.score;
    EXPECT_EQ(StartsOf("incbin::sounds/SE-Extend.wav"), s.sounds) << s.score;
  }
}

TEST_F(WholeGameTest, SpacePausesAndMutesAndTheResumingClickLaunchesTheBall) {
  EnterPlay(0);
  shell.volume = 6;
  RunPasses(Hold(300, 300, 2));
  RunPasses(PressKey(platform::KeySpace, 3));
  EXPECT_EQ(play.paused, 1);
  EXPECT_EQ(LastGain(), 0);
  // The phase timer is frozen while paused, and the held ball stays held.
  const int timer = play.phaseTimer;
  RunPasses(Hold(300, 300, 10));
  EXPECT_EQ(play.phaseTimer, timer);
  EXPECT_EQ(pools.balls[0].kind, BallHeld);

  // The resuming click unpauses, launches the ball and advances the timer by one, all in the same
  // frame.
  RunPasses(HoldButton(300, 300, 1));
  EXPECT_EQ(play.paused, 0);
  EXPECT_FLOAT_EQ(LastGain(), 0.48f);  // volume 6: 0.6 of full, and music at 0.8 of that
  EXPECT_EQ(pools.balls[0].kind, BallMoving);
  EXPECT_EQ(play.phaseTimer, timer - 1);
}

TEST_F(WholeGameTest, AClickWhileSpaceIsHeldRunsThatOneFrameOnly) {
  EnterPlay(0);
  PassInput spaceOnly = At(300, 300);
  spaceOnly.keys = {platform::KeySpace};
  PassInput spaceAndClick = spaceOnly;
  spaceAndClick.button = true;
  // Two passes with Space held leave the game paused before the click.
  RunPasses({spaceOnly, spaceOnly});
  const int timer = play.phaseTimer;
  RunPasses({spaceAndClick});
  EXPECT_EQ(play.phaseTimer, timer - 1);
  EXPECT_EQ(pools.balls[0].kind, BallMoving);
  // The frame after the click is paused again, so the timer keeps its single step.
  RunPasses({spaceOnly});
  EXPECT_EQ(play.paused, 1);
  EXPECT_EQ(play.phaseTimer, timer - 1);
}

TEST_F(WholeGameTest, WhilePausedTheWorldStandsStillButTheDecorationsMoveOn) {
  EnterPlay(2);
  RunPasses(Click(FarLeft, 300) + Hold(FarLeft, 300, 30));
  // These values would change every frame if play ran, which makes the freeze visible.
  play.catchCount = 3;
  play.missTimer = 50;
  play.layerFadeTimer = 4;
  play.targetLayer = FrontLayer;
  play.doorOpenTarget = 3;
  for (BGFlowers& flower : pools.bgFlowers) flower.Respawn();
  RunPasses(PressKey(platform::KeySpace, 1));
  ASSERT_EQ(play.paused, 1);

  auto world = [] {
    std::vector<float> seen;
    for (const Ball& b : pools.balls) seen.insert(seen.end(), {b.x, b.y, b.angle, float(b.timer)});
    for (const Bubble& b : pools.frontBubbles) seen.insert(seen.end(), {b.x, b.y, b.vx, b.vy});
    for (const Bubble& b : pools.backBubbles) seen.insert(seen.end(), {b.x, b.y});
    for (const Pointer& p : pools.pointers) seen.insert(seen.end(), {p.y, float(p.timer)});
    return seen;
  };
  auto stars = [] {
    std::vector<float> seen;
    for (const Stars& s : pools.stars) seen.insert(seen.end(), {s.x, s.y});
    return seen;
  };
  // The whole of play is copied and compared byte by byte after the 20 paused passes.
  const PlayValues values = play;
  const std::vector<float> worldBefore = world();
  const std::vector<float> starsBefore = stars();
  const float flowerTimer = static_cast<float>(pools.bgFlowers[0].timer);
  const int paddleTimer = pools.paddle.timer;
  const int sequenceTimer = girlRig.sequenceTimer;
  const size_t soundCalls = hl::SoundCalls().size();

  RunPasses(Hold(500, 300, 20));
  EXPECT_EQ(std::memcmp(&values, &play, sizeof play), 0) << "a play value changed while paused";
  EXPECT_EQ(world(), worldBefore);
  EXPECT_EQ(hl::SoundCalls().size(), soundCalls) << "no sound while paused";

  // The flowers, the paddle timer, the rig's sequence and the stars keep moving while paused.
  EXPECT_NE(pools.bgFlowers[0].timer, flowerTimer);
  EXPECT_NE(pools.paddle.timer, paddleTimer);
  EXPECT_NE(girlRig.sequenceTimer, sequenceTimer);
  EXPECT_NE(stars(), starsBefore);
}

TEST_F(WholeGameTest, OpenDoorsLetTheBallIntoTheBackLayerAndTheLastBallLeavesAtTheTop) {
  struct Case {
    float doorOpen;
    int layerAtBottom;
  } cases[] = {{0, FrontLayer}, {4, BackLayer}};  // four pops open a gap of 50 pixels in the middle
  for (const Case& c : cases) {
    // Each case starts again from a fresh world and game.
    ResetWorld();
    StartScriptedGame();
    EnterPlay(0);
    RunPasses(Click(FarLeft, 300) + Hold(FarLeft, 300, 2));
    // Setting both the opening and its target makes the doors start where they are meant to be.
    play.doorOpen = play.doorOpenTarget = c.doorOpen;
    RunPasses(Hold(FarLeft, 300, 40));  // the doors slide to their place
    Ball& ball = pools.balls[0];
    // The front bubbles are cleared so that nothing deflects the ball on its way down.
    for (Bubble& b : pools.frontBubbles) b.active = 0;
    ball.x = 300;
    ball.y = 600;
    ball.angle = 90;
    ASSERT_GT(RunPassesUntil(
                  At(FarLeft, 300), [&] { return ball.angle > 180; }, 20),
              0);
    EXPECT_EQ(play.playLayer, c.layerAtBottom) << c.doorOpen;
    // Music 2 plays in the back layer and music 1 in the front.
    EXPECT_EQ(currentMusic, c.layerAtBottom == BackLayer ? 2 : 1);
  }
  // The last case, with the doors open, leaves the ball in the back layer.
  ASSERT_EQ(play.playLayer, BackLayer);
  // With the back bubbles cleared, only the turn at the top can start the fade back to the front.
  for (Bubble& b : pools.backBubbles) b.active = 0;
  auto fadingToTheFront = [] { return play.targetLayer == FrontLayer && play.layerFadeTimer > 0; };
  ASSERT_GT(RunPassesUntil(At(FarLeft, 300), fadingToTheFront, 200), 0);
  EXPECT_EQ(pools.balls[0].y, 0) << "the last ball turned at the top";
  EXPECT_EQ(play.playLayer, BackLayer);
  // The frame that starts the fade is the first of its ten.
  EXPECT_EQ(RunPassesUntil(
                At(FarLeft, 300), [] { return play.playLayer == FrontLayer; }, 20),
            9);
  // Back in the front layer, the single ball is still moving.
  EXPECT_EQ(play.ballsInPlay, 1);
  EXPECT_EQ(pools.balls[0].kind, BallMoving);
}

// Everything a replay must reproduce, after passes of the steady player.
std::vector<float> PlayedGame(int passes) {
  // The world is reset on each call, so two calls start from the same state.
  ResetWorld();
  StartScriptedGame();
  EnterPlay(0);
  RunPasses(passes, SteadyPlayer);
  // The first six entries are the game values, so index 2 holds the score.
  std::vector<float> seen = {float(shell.gameState), float(shell.stage),    float(play.score),
                             float(play.lives),      float(play.playPhase), float(play.phaseTimer)};
  for (const Bubble& b : pools.frontBubbles) seen.insert(seen.end(), {float(b.active), b.x, b.y, float(b.hitPoints)});
  for (const Bubble& b : pools.backBubbles) seen.insert(seen.end(), {float(b.active), b.x, b.y, float(b.hitPoints)});
  return seen;
}

TEST_F(WholeGameTest, TheSameSeedAndInputReplayTheSameGame) {
  std::vector<float> first = PlayedGame(20000);
  std::vector<float> second = PlayedGame(20000);
  EXPECT_EQ(first, second);
  // Index 2 is play.score, so a non-zero score shows the run actually played.
  EXPECT_GT(first[2], 0) << "the run scored nothing";
}

}  // namespace
