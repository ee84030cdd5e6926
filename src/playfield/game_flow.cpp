/*
 * Game-state steps that each run once per entry, set up play values and hand over with
 * ChangeState.
 */
#include "playfield/game_flow.h"

#include "platform/object_lifetime.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "rig/girl_images.h"
#include "save/ranking_tables.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"

void StartNewGame() {
  shell.stage = 1;
  play.score = 0;
  play.lives = StartingLives;
  play.playPhase = PhasePlaying;
  // The score to beat is row 0 of the chosen girl's network ranking.
  shell.hiScore = rankings.netScores[shell.selectedGirl][0];
  shell.hiName = rankings.netNames[shell.selectedGirl][0];
  play.nextExtend = FirstExtendScore;
  play.extendStep = ExtendScoreStep;
  ChangeState(StageSetup);
}

void PrepareServe() {
  for (Ball& ball : pools.balls) {
    ball.Init(ServedBall);
    ball.image = sharedImages.ballImage;
  }
  // Ball 0 is forced active whatever ServedBall holds, matching ballsInPlay of 1.
  pools.balls[0].active = 1;
  play.playLayer = FrontLayer;
  play.ballsInPlay = 1;
  play.bonus = 0;
  play.targetLayer = FrontLayer;
  play.layerFadeTimer = 0;
  play.catchCount = 0;
  // Back from the back layer's tune; the stage tune that still plays is left alone.
  if (currentMusic != 1) {
    StopMusic();
    StartMusic(1);
    currentMusic = 1;
  }
  play.playPhase = PhaseReady;
  play.phaseTimer = ReadyPhaseFrames;
  ChangeState(Play);
}

void NextStageStep() {
  StopScreenMusic();
  // The girl's images are freed and memory reclaimed before the stage count rises; after stage
  // StagesPerGirl the ending follows instead.
  FreeGirlImages();
  platform::ReclaimReleasedMemory();
  shell.stage += 1;
  ChangeState(shell.stage <= StagesPerGirl ? StageSetup : Ending);
}
