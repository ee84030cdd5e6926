// A new game, the serve and the step to the next stage.
#include "playfield/game_flow.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/sound.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "rig/girl_images.h"
#include "save/ranking_tables.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

class GameFlowTest : public HeadlessTest {};

// Only row 0 of the chosen girl's network table sets the high score, even when row 1 is higher;
// girl 2's row gives 3000 and "girlc".
TEST_F(GameFlowTest, ANewGameStartsAtStageOneWithTheChosenGirlsBestNetworkScore) {
  for (int girl = 0; girl < 3; ++girl) {
    rankings.netScores[girl][0] = 1000 * (girl + 1);
    rankings.netNames[girl][0] = std::string("girl") + char('a' + girl) + "     ";
    rankings.netScores[girl][1] = 999999;
  }
  shell.selectedGirl = 2;
  shell.stage = 7;
  play.score = 12345;
  play.playPhase = PhaseGameOver;
  StartNewGame();
  EXPECT_EQ(shell.stage, 1);
  EXPECT_EQ(play.score, 0);
  EXPECT_EQ(play.lives, 5);
  EXPECT_EQ(play.playPhase, PhasePlaying);
  EXPECT_EQ(shell.hiScore, 3000);
  EXPECT_EQ(shell.hiName, "girlc     ");
  // The first extra life comes at 20000, with later extra lives spaced 70000 apart.
  EXPECT_EQ(play.nextExtend, 20000);
  EXPECT_EQ(play.extendStep, 70000);
  EXPECT_EQ(shell.gameState, StageSetup);
  EXPECT_EQ(shell.stateFrame, 0);
}

TEST_F(GameFlowTest, AServeResetsEveryBallAndTheValuesOfABallInPlayOnly) {
  // A non-empty image, so that the check on each ball's image shows that the shared ball image was
  // assigned.
  sharedImages.ballImage = platform::Image(std::make_shared<platform::ImageData>());
  // Every ball is made caught, moving and faded, so that the serve is seen to reset all of them.
  for (Ball& ball : pools.balls) {
    ball.Init({.active = 1,
               .kind = BallCaught,
               .vx = 3,
               .vy = 4,
               .speed = 12,
               .angle = 45,
               .x = 77,
               .y = 88,
               .scaleX = 5,
               .scaleY = 5,
               .alpha = 0.2f,
               .timer = 9});
    ball.anchorX = 13;
    ball.hitLatch = 1;
  }
  // Distinct, non-default values everywhere, so that each field the serve resets and each field it
  // keeps can be told apart.
  play = PlayValues{.score = 500,
                    .lives = 3,
                    .bonus = 2000,
                    .playPhase = PhasePlaying,
                    .playLayer = BackLayer,
                    .targetLayer = BackLayer,
                    .layerFadeTimer = 4,
                    .frontQuota = 12,
                    .backQuota = 30,
                    .catchCount = 2,
                    .ballsInPlay = 0,
                    .missTimer = 0,
                    .scrollX = 9,
                    .scrollY = 33,
                    .doorOpenTarget = 3,
                    .doorOpen = 2.5f,
                    .stageMotion = 2,
                    .motionTimer = 77};
  PrepareServe();
  for (int i = 0; i < 10; ++i) {
    const Ball& ball = pools.balls[i];
    // Only ball 0 is put into play, yet all ten are reset to the held state.
    EXPECT_EQ(ball.active, i == 0 ? 1 : 0);
    EXPECT_EQ(ball.kind, BallHeld);
    EXPECT_EQ(ball.speed, 6);
    EXPECT_EQ(ball.angle, 90);
    // x at -1000 puts every ball off the screen until it is placed.
    EXPECT_EQ(ball.x, -1000);
    EXPECT_EQ(ball.rotation, 270);
    EXPECT_EQ(ball.alpha, 1);
    EXPECT_EQ(ball.anchorX, 0);
    EXPECT_EQ(ball.hitLatch, 0);
    EXPECT_EQ(ball.image, sharedImages.ballImage);
  }
  EXPECT_EQ(play.playLayer, FrontLayer);
  EXPECT_EQ(play.targetLayer, FrontLayer);
  EXPECT_EQ(play.layerFadeTimer, 0);
  // Together with the single active ball, ballsInPlay returns to 1.
  EXPECT_EQ(play.ballsInPlay, 1);
  EXPECT_EQ(play.bonus, 0);
  EXPECT_EQ(play.catchCount, 0);
  EXPECT_EQ(play.playPhase, PhaseReady);
  EXPECT_EQ(play.phaseTimer, 240);
  EXPECT_EQ(shell.gameState, Play);
  // The stage itself goes on as it was.
  EXPECT_EQ(play.score, 500);
  EXPECT_EQ(play.lives, 3);
  EXPECT_EQ(play.frontQuota, 12);
  EXPECT_EQ(play.backQuota, 30);
  EXPECT_EQ(play.doorOpen, 2.5f);
  EXPECT_EQ(play.doorOpenTarget, 3);
  EXPECT_EQ(play.stageMotion, 2);
  EXPECT_EQ(play.motionTimer, 77);
  EXPECT_EQ(play.scrollX, 9);
  EXPECT_EQ(play.scrollY, 33);
}

TEST_F(GameFlowTest, AServeBringsBackTheStageTuneOnlyFromTheBackLayersTune) {
  LoadMusicSet(1);
  struct Case {
    int music;
    int starts;
  } cases[] = {{1, 0}, {2, 1}};
  for (const Case& c : cases) {
    StartMusic(1);
    // Set after StartMusic so that the serve sees this value as the current tune.
    currentMusic = c.music;
    hl::ClearSoundCalls();
    PrepareServe();
    int starts = 0;
    // Counts only Start calls, since stops and other sound calls do not matter here.
    for (const hl::SoundCall& call : hl::SoundCalls()) starts += call.kind == hl::SoundCallKind::Start;
    EXPECT_EQ(starts, c.starts) << c.music;
    EXPECT_EQ(currentMusic, 1);
  }
}

// Stages 1 to 9 move to set-up for the next stage, while stage 10 becomes 11 and goes to the
// ending; in every case the girl images are freed and the stage tune is stopped.
TEST_F(GameFlowTest, TheNextStageIsSetUpUpToTheTenthThenTheEndingFollows) {
  struct Case {
    int stage, next, state;
  } cases[] = {{1, 2, StageSetup}, {9, 10, StageSetup}, {10, 11, Ending}};
  for (const Case& c : cases) {
    shell.selectedGirl = 0;
    // Images and music are loaded first, so that their release can be checked.
    LoadGirlImages(0, c.stage);
    LoadMusicSet(1);
    StartMusic(1);
    shell.stage = c.stage;
    NextStageStep();
    EXPECT_EQ(shell.stage, c.next);
    EXPECT_EQ(shell.gameState, c.state);
    EXPECT_EQ(shell.stateFrame, 0);
    for (const platform::Image& part : girlPartImages) EXPECT_FALSE(part);
    EXPECT_FALSE(mainMusicChannel) << "the stage tune is stopped";
  }
}

}  // namespace
