// The play frame's drawing and its running step, on a world built by the real start-up.
#include "playfield/play_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_script.h"
#include "platform/headless.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_setup.h"
#include "rig/girl_rig.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

class PlayFrameTest : public HeadlessTest {
 protected:
  // Startup runs inside one scripted pass, which loads the shared images and fills the pools. Ball
  // 0 and the paddle are then set up over that world as a single ball moving at 300,300.
  void SetUp() override {
    HeadlessTest::SetUp();
    StartScriptedGame();
    RunPasses(Hold(0, 0, 1));  // Startup loads the shared pictures and fills the pools
    ball.Init(ServedBall);
    ball.active = 1;
    ball.kind = BallMoving;
    ball.speed = 8;
    ball.x = ball.y = 300;
    ball.animState = 50;
    ball.image = sharedImages.ballImage;
    pools.paddle.Init(StagePaddle);
    pools.paddle.image = sharedImages.paddleImage;
    play.ballsInPlay = 1;
    play.nextExtend = 20000;
    play.extendStep = 70000;
  }
  // A reference into the first slot of the ball pool, so setting it changes what StepPlayfield and
  // DrawPlayfield see.
  Ball& ball = pools.balls[0];

  // Keeps only frame draws of the given image, in draw order.
  static std::vector<hl::DrawRecord> DrawsOf(const platform::Image& image) {
    std::vector<hl::DrawRecord> found;
    for (const hl::DrawRecord& d : hl::Draws())
      if (d.kind == hl::DrawKind::Frame && d.image == image) found.push_back(d);
    return found;
  }
  static std::vector<hl::DrawRecord> Fills() {
    std::vector<hl::DrawRecord> found;
    for (const hl::DrawRecord& d : hl::Draws())
      if (d.kind == hl::DrawKind::Fill) found.push_back(d);
    return found;
  }
  static void DrawOneFrame() {
    // Clearing first means only this frame's draws are inspected.
    hl::ClearDraws();
    DrawPlayfield();
  }
};

// The points are 10 for each speed unit above 7, and never below 10: 9 gives 20, 12 gives 50, 40
// gives 330. scrollY moves by 7 minus the speed, with no ball counting as speed 0, and wraps
// within 0..63. For example 2 at speed 12 gives -3, which becomes 61. scrollX moves by 1, so 63
// wraps to 0.
TEST_F(PlayFrameTest, TheTopSpeedSetsThePointsPerBackHitAndTheBackgroundsFall) {
  struct Case {
    float speed;  // 0: no ball in play
    int scrollYBefore, speedHitScore, scrollYAfter;
  } cases[] = {
      {0, 62, 10, 5}, {6, 63, 10, 0},  {7, 10, 10, 10},
      {8, 10, 10, 9}, {8, 0, 10, 63},  // kept within 0..63, which tiles the same
      {9, 5, 20, 3},  {12, 2, 50, 61}, {40, 0, 330, 31},
  };
  for (const Case& c : cases) {
    ball.active = c.speed > 0 ? 1 : 0;
    ball.speed = c.speed;
    ball.kind = BallHeld;  // rides under the paddle, so nothing else changes its speed
    play.scrollX = 63;
    play.scrollY = c.scrollYBefore;
    StepPlayfield(200, 300, 0);
    EXPECT_EQ(play.speedHitScore, c.speedHitScore) << c.speed;
    EXPECT_EQ(play.scrollY, c.scrollYAfter) << c.speed;
    EXPECT_EQ(play.scrollX, 0);
  }
}

TEST_F(PlayFrameTest, TheVeilTheDimmerAndTheFrontBubblesFollowPhaseAndLayer) {
  Bubble& popping = pools.frontBubbles[1];
  popping.Init(StageFrontBubble);
  popping.x = 200;
  popping.y = 400;
  popping.alpha = 0.3f;
  popping.hitPoints = 0;
  Bubble& whole = pools.frontBubbles[0];
  whole.Init(StageFrontBubble);
  whole.x = whole.y = 400;
  struct Case {
    int phase, phaseTimer, layer, target, fade;
    float veil, front;
  } cases[] = {
      {PhasePlaying, 0, FrontLayer, FrontLayer, 0, 0.5f, 1},
      {PhaseReady, 100, BackLayer, BackLayer, 0, 0.5f, 0},
      {PhaseGameOver, 300, FrontLayer, FrontLayer, 0, 0.5f, 1},
      {PhaseFrontCleared, 600, FrontLayer, FrontLayer, 0, 0.5f, 1},
      {PhaseFrontCleared, 570, FrontLayer, FrontLayer, 0, 0.25f, 1},
      {PhaseBackCleared, 540, BackLayer, BackLayer, 0, 0, 0},
      {PhaseBackCleared, 10, BackLayer, BackLayer, 0, 0, 0},
      {PhasePlaying, 0, BackLayer, BackLayer, 10, 0.5f, 0.9f},
      {PhasePlaying, 0, BackLayer, BackLayer, 1, 0.5f, 0},
      {PhasePlaying, 0, BackLayer, FrontLayer, 10, 0.5f, 0.1f},
      {PhasePlaying, 0, BackLayer, FrontLayer, 1, 0.5f, 1},
  };
  for (const Case& c : cases) {
    play.playPhase = c.phase;
    play.phaseTimer = c.phaseTimer;
    play.playLayer = c.layer;
    play.targetLayer = c.target;
    play.layerFadeTimer = c.fade;
    DrawOneFrame();
    std::vector<hl::DrawRecord> fills = Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_FLOAT_EQ(fills[0].state.alpha, c.veil) << c.phase << " " << c.phaseTimer;
    EXPECT_EQ(fills[0].state.r + fills[0].state.g + fills[0].state.b, 3 * 255);
    EXPECT_FLOAT_EQ(fills[1].state.alpha, 0.8f * c.front) << c.layer << " " << c.fade;
    EXPECT_EQ(fills[1].state.g, 250);
    for (const hl::DrawRecord& fill : fills) {
      EXPECT_EQ(fill.x, 20);
      EXPECT_EQ(fill.y, 20);
      EXPECT_EQ(fill.width, 600);
      EXPECT_EQ(fill.height, 650);
    }
    // Each whole front bubble takes the front factor as its own alpha, while the one with
    // hitPoints 0 keeps the 0.3 it was given.
    EXPECT_FLOAT_EQ(whole.alpha, c.front);
    EXPECT_FLOAT_EQ(popping.alpha, 0.3f) << "a popping bubble fades on its own";
  }
}

TEST_F(PlayFrameTest, BallsShowTheirDesign) {
  struct Case {
    int design, frame;
  } cases[] = {{0, 0}, {2, 4}, {4, 8}};
  for (const Case& c : cases) {
    shell.ballDesign = c.design;
    DrawOneFrame();
    std::vector<hl::DrawRecord> draws = DrawsOf(sharedImages.ballImage);
    ASSERT_EQ(draws.size(), 2u) << c.design;
    EXPECT_EQ(draws[0].frame, c.frame);
    EXPECT_FLOAT_EQ(draws[0].state.alpha, 1);
    EXPECT_EQ(draws[1].frame, c.frame + 1);
    EXPECT_FLOAT_EQ(draws[1].state.alpha, 0.5f) << "the glow shows the ball's animState";
    EXPECT_FLOAT_EQ(ball.alpha, 1);
  }
  ball.kind = BallLost;
  DrawOneFrame();
  EXPECT_EQ(DrawsOf(sharedImages.ballImage).size(), 1u) << "a lost ball has no glow";
}

TEST_F(PlayFrameTest, ClearedPhasesHideTheBallsAndThePaddle) {
  struct Case {
    int phase;
    size_t draws;
  } cases[] = {{PhasePlaying, 1}, {PhaseReady, 1}, {PhaseGameOver, 1}, {PhaseFrontCleared, 0}, {PhaseBackCleared, 0}};
  for (const Case& c : cases) {
    play.playPhase = c.phase;
    DrawOneFrame();
    EXPECT_EQ(DrawsOf(sharedImages.paddleImage).size(), c.draws) << c.phase;
    EXPECT_EQ(DrawsOf(sharedImages.ballImage).size(), 2 * c.draws) << c.phase;
  }
}

// While catches are left, the paddle gets a second draw on frame 1. Each draw advances the timer
// modulo 30, and alpha is the distance of the timer from 15 divided by 15: 28 gives 13/15 and 0
// gives 1. With no catches left the timer stops and the second draw goes away.
TEST_F(PlayFrameTest, ThePaddlePulsesOnAThirtyFrameCycleWhileCatchesAreLeft) {
  play.catchCount = 1;
  pools.paddle.timer = 27;
  struct Step {
    int timer;
    float alpha;
  } steps[] = {{28, 13.0f / 15}, {29, 14.0f / 15}, {0, 1}, {1, 14.0f / 15}};
  for (const Step& s : steps) {
    DrawOneFrame();
    std::vector<hl::DrawRecord> draws = DrawsOf(sharedImages.paddleImage);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].frame, 1);
    EXPECT_EQ(pools.paddle.timer, s.timer);
    EXPECT_FLOAT_EQ(draws[1].state.alpha, s.alpha);
  }
  play.catchCount = 0;
  DrawOneFrame();
  EXPECT_EQ(DrawsOf(sharedImages.paddleImage).size(), 1u);
  EXPECT_EQ(pools.paddle.timer, 1);
}

// One object of each kind is placed, so the collapsed sequence of draw labels shows the layering
// from background to door. Any frame draw not matched to a known image would appear as "girl" and
// break the expected list.
TEST_F(PlayFrameTest, TheFrameIsDrawnBackToFront) {
  shell.selectedGirl = 1;
  pools.backBubbles[0].Init(StageBackBubble);
  pools.backBubbles[0].x = pools.backBubbles[0].y = 300;
  pools.backBubbles[0].image = sharedImages.bubbleImages[8];
  pools.frontBubbles[0].Init(StageFrontBubble);
  pools.frontBubbles[0].x = 300;
  pools.frontBubbles[0].y = 500;
  pools.frontBubbles[0].image = sharedImages.bubbleImages[0];
  pools.bgFlowers[0].Respawn();
  pools.pointers[0].Init({.active = PopupRising, .vy = 1, .x = 100, .y = 100, .hitPoints = 500, .timer = 30});
  pools.stars[79].Init(
      {.active = StarSparkle, .kind = 2, .x = 50, .y = 50, .scaleX = 1, .scaleY = 1, .alpha = 1, .timer = 20});
  pools.stars[79].image = sharedImages.starsImage;
  pools.exitDoors[3].Init(StageDoors[3]);
  pools.exitDoors[3].image = sharedImages.exitDoorImage;
  DrawOneFrame();

  const std::pair<const platform::Image*, const char*> names[] = {
      {&sharedImages.stageBgImage, "background"}, {&sharedImages.stageBg2Image, "flower"},
      {&sharedImages.bubbleImages[8], "back"},    {&sharedImages.bubbleImages[0], "front"},
      {&sharedImages.pointsFontImage, "popup"},   {&sharedImages.starsImage, "sparkle"},
      {&sharedImages.ballImage, "ball"},          {&sharedImages.paddleImage, "paddle"},
      {&sharedImages.enterDoorImage, "entrance"}, {&sharedImages.exitDoorImage, "door"}};
  std::vector<std::string> order;
  for (const hl::DrawRecord& d : hl::Draws()) {
    std::string name = d.kind == hl::DrawKind::Fill ? "fill" : "girl";
    for (const auto& [image, label] : names)
      if (d.kind != hl::DrawKind::Fill && d.image == *image) name = label;
    if (order.empty() || order.back() != name) order.push_back(name);
  }
  const std::vector<std::string> expected = {"background", "flower",  "fill", "back",   "fill",     "front",
                                             "popup",      "sparkle", "ball", "paddle", "entrance", "door"};
  EXPECT_EQ(order, expected);
  // The background alone is a tiled solid draw, clipped to the field starting at x 20 with height
  // 650. The last draw's clip is the full 1024 width.
  const hl::DrawRecord& background = hl::Draws().front();
  EXPECT_EQ(background.kind, hl::DrawKind::Tiled);
  EXPECT_EQ(background.frame, 1);
  EXPECT_EQ(background.state.blend, platform::SolidBlend);
  EXPECT_EQ(background.state.clip.x, 20);
  EXPECT_EQ(background.state.clip.height, 650);
  EXPECT_EQ(hl::Draws().back().state.clip.width, 1024) << "nothing else is clipped";
  std::vector<hl::DrawRecord> entrance = DrawsOf(sharedImages.enterDoorImage);
  ASSERT_EQ(entrance.size(), 2u);
  EXPECT_EQ(entrance[1].x, 20);
  EXPECT_EQ(entrance[1].y, 640);
  EXPECT_FLOAT_EQ(entrance[1].state.alpha, 1) << "scrollX 0 shows the second strip fully";
}

TEST_F(PlayFrameTest, BackBubblesFollowFiveJointsOfTheGirl) {
  const int groupJoint[5] = {JointHips, JointRightChest, JointLeftChest, JointLeftHand, JointRightHand};
  // Every joint starts far off at -1000,2000, so only the joint a test moves can pull a bubble
  // toward the field.
  for (RigJoint& joint : girlRig.joints) joint = {-1000, 2000, 0, 1};
  // One bubble of each group, on a diagonal; its own joint lies just right of and above it, while
  // every other group's joint lies left and above, or right and below.
  for (Bubble& b : pools.backBubbles) b.active = 0;
  std::array<Bubble, 5> expected;
  for (int g = 0; g < 5; ++g) {
    float x = 60.0f + 120 * g, y = 100.0f + 100 * g;
    // Slot 10g+3 falls in group g, so the test shows that each block of 10 slots follows one
    // joint.
    Bubble& b = pools.backBubbles[10 * g + 3];
    b.Init(StageBackBubble);
    b.x = x;
    b.y = y;
    girlRig.joints[groupJoint[g]] = {x + 1, y - 1, 0, 1};
    expected[g] = b;
  }
  // Copies run through FollowAnchor with their own joint, and the step must leave the pool bubbles
  // with the same velocities.
  for (int g = 0; g < 5; ++g) expected[g].FollowAnchor(60.0f + 120 * g + 1, 100.0f + 100 * g - 1);
  StepPlayfield(200, 300, 0);
  for (int g = 0; g < 5; ++g) {
    EXPECT_FLOAT_EQ(pools.backBubbles[10 * g + 3].vx, expected[g].vx) << "group " << g;
    EXPECT_FLOAT_EQ(pools.backBubbles[10 * g + 3].vy, expected[g].vy) << "group " << g;
  }
}

// Ready, cleared and game-over timers act when they step from 1. Ready then turns to playing, a
// cleared phase moves to NextStage, and game over moves to GameOver, with the cleared and
// game-over cases setting the phase back to playing. With no ball in play, a missTimer of 1 costs
// a life and serves again. While a ball is in play the miss countdown does not run.
TEST_F(PlayFrameTest, ARunningFrameCountsDownTheTimersAndEndsPhasesAndLives) {
  struct Case {
    int phase, phaseTimer, ballsInPlay, missTimer, lives;
    int state, phaseAfter, livesAfter;
  } cases[] = {
      {PhaseReady, 2, 1, 0, 5, Play, PhaseReady, 5},
      {PhaseReady, 1, 1, 0, 5, Play, PhasePlaying, 5},
      {PhaseFrontCleared, 1, 1, 0, 5, NextStage, PhasePlaying, 5},
      {PhaseBackCleared, 1, 1, 0, 5, NextStage, PhasePlaying, 5},
      {PhaseGameOver, 1, 0, 0, 0, GameOver, PhasePlaying, 0},
      {PhasePlaying, 0, 0, 2, 3, Play, PhasePlaying, 3},
      {PhasePlaying, 0, 0, 1, 3, Serve, PhasePlaying, 2},
      {PhasePlaying, 0, 1, 1, 3, Play, PhasePlaying, 3},  // a ball still in play: no countdown
      {PhaseGameOver, 420, 0, 1, 1, Play, PhaseGameOver, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from Play, so a state change from one case cannot carry into the next.
    ChangeState(Play);
    ball.active = c.ballsInPlay;
    play.ballsInPlay = c.ballsInPlay;
    play.playPhase = c.phase;
    play.phaseTimer = c.phaseTimer;
    play.missTimer = c.missTimer;
    play.lives = c.lives;
    StepPlayfield(200, 300, 0);
    EXPECT_EQ(shell.gameState, c.state) << c.phase << " " << c.phaseTimer << " " << c.missTimer;
    EXPECT_EQ(play.playPhase, c.phaseAfter) << c.phase << " " << c.phaseTimer;
    EXPECT_EQ(play.lives, c.livesAfter) << c.missTimer;
  }
}

TEST_F(PlayFrameTest, BonusDoorsAndLayerFadeAdvanceInRunningFrames) {
  struct Case {
    int layer, target, fade, bonus;
    float doorOpen, doorTarget;
    int layerAfter, fadeAfter, bonusAfter;
    float doorAfter;
  } cases[] = {
      {BackLayer, BackLayer, 0, 30, 0.95f, 1, BackLayer, 0, 20, 1.05f},
      {BackLayer, BackLayer, 0, 0, 1, 1, BackLayer, 0, 0, 1},
      {FrontLayer, FrontLayer, 0, 30, 0, 0, FrontLayer, 0, 30, 0},
      {BackLayer, FrontLayer, 2, 0, 0, 0, BackLayer, 1, 0, 0},
      {BackLayer, FrontLayer, 1, 0, 0, 0, FrontLayer, 0, 0, 0},
      {BackLayer, BackLayer, 1, 0, 0, 0, BackLayer, 0, 0, 0},
  };
  // With no active ball, none of the ball's speed effects enter these steps.
  ball.active = 0;
  for (const Case& c : cases) {
    play.playLayer = c.layer;
    play.targetLayer = c.target;
    play.layerFadeTimer = c.fade;
    play.bonus = c.bonus;
    play.doorOpen = c.doorOpen;
    play.doorOpenTarget = c.doorTarget;
    StepPlayfield(200, 300, 0);
    EXPECT_EQ(play.playLayer, c.layerAfter);
    EXPECT_EQ(play.layerFadeTimer, c.fadeAfter);
    EXPECT_EQ(play.bonus, c.bonusAfter);
    EXPECT_FLOAT_EQ(play.doorOpen, c.doorAfter);
  }
}

}  // namespace
