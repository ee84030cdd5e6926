/*
 * Builds one stage from scratch for shell.selectedGirl and shell.stage. It loads the girl's images
 * and starts her pose sequence, then gives all 40 front bubbles random places and speeds. The
 * stage table then rewrites some of their kinds, places and sizes, and the back bubbles, paddle,
 * doors and layer state are set. Last it starts the stage music and changes to Serve. The random
 * draws run in a fixed order: four per front bubble, none in ApplyStageBlock, then two per back
 * bubble.
 */
#include "playfield/stage_setup.h"

#include "platform/random.h"
#include "playfield/bubble_pictures.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_motion.h"
#include "playfield/stage_table.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"

using platform::RandomIntBetween;

namespace {

// One row per stage, indexed by stage - 1 and shared by every girl.
struct StageRow {
  int sequenceOffset;  // the girl's pose sequence is PoseSequencesPerGirl x girl + this
  int riseLow;         // the front bubbles start upward at RandomIntBetween(riseLow, riseHigh)
  int riseHigh;
};

// clang-format off
constexpr StageRow StageRows[StagesPerGirl] = {
//   m  rise
    {1,  1,  2},  // stage 1
    {2,  1,  2},  // stage 2
    {1,  1,  2},  // stage 3
    {2,  4,  8},  // stage 4
    {1, 15, 20},  // stage 5
    {2,  4,  8},  // stage 6
    {3,  4,  8},  // stage 7
    {4, 10, 13},  // stage 8
    {5,  1,  2},  // stage 9
    {6, 15, 20},  // stage 10
};
// clang-format on

constexpr int PoseSequencesPerGirl = 6;
constexpr int RandomFrontBubbles = 40;
constexpr int SharedMusicSet = 4;

// Stages 5 and 10 play set 4 for every girl; any other stage plays girl + 1, so girl 2 on stage 3
// gets set 3.
int MusicSetOf(int girl, int stage) { return stage == 5 || stage == 10 ? SharedMusicSet : girl + 1; }

}  // namespace

// stage must be 1..10. For girl 1 on stage 8, the offset is 4, so the sequence is 6 x 1 + 4 = 10.
int StagePoseSequence(int girl, int stage) { return PoseSequencesPerGirl * girl + StageRows[stage - 1].sequenceOffset; }

void SetUpStage() {
  const int girl = shell.selectedGirl;
  const int stage = shell.stage;
  const StageRow& row = StageRows[stage - 1];
  const platform::Image* pictures = sharedImages.bubbleImages;

  LoadGirlImages(girl, stage);
  girlRig.StartSequence(StagePoseSequence(girl, stage));

  // Counts up to 40 in the loop below; ApplyStageBlock then takes the stage's reduction off it.
  play.frontQuota = 0;
  // Frees every front bubble first, so any pool element past the first 40 stays free.
  for (Bubble& bubble : pools.frontBubbles) {
    bubble.active = 0;
    bubble.kind = 0;
  }
  // Four draws a bubble, in this order, so the table below never shifts the sequence.
  for (int i = 0; i < RandomFrontBubbles; ++i) {
    FieldValues values = StageFrontBubble;
    values.x = static_cast<float>(RandomIntBetween(50, 550));
    // Gives y from 550 to 600.
    values.y = static_cast<float>(650 - RandomIntBetween(50, 100));
    // Divides as integers before the cast, so vx is a whole number from -4 to 4. Any draw from 41
    // to 59 gives 0, so 0 is the most common value.
    values.vx = static_cast<float>((RandomIntBetween(1, 99) - 50) / 10);
    // Always negative, so every front bubble starts moving up at a speed from riseLow to riseHigh.
    values.vy = static_cast<float>(-RandomIntBetween(row.riseLow, row.riseHigh));
    Bubble& bubble = pools.frontBubbles[i];
    bubble.Init(values);
    bubble.image = pictures[Bubble1Picture];
    play.frontQuota += 1;
  }

  // Reset before ApplyStageBlock because that call writes stageMotion only when its block has a
  // motion; motionTimer counts 180 frames before the first motion step.
  play.stageMotion = MotionNone;
  play.motionTimer = MotionStartFrames;
  ApplyStageBlock(girl, stage);

  // Runs after the table is applied, and draws two numbers per back bubble: x from 50 to 550 and y
  // from 50 to 600.
  for (Bubble& bubble : pools.backBubbles) {
    FieldValues values = StageBackBubble;
    values.x = static_cast<float>(RandomIntBetween(50, 550));
    values.y = static_cast<float>(RandomIntBetween(50, 600));
    bubble.Init(values);
    bubble.image = pictures[Bubble9Picture];
  }
  // Every back bubble was activated above, so the quota is the whole pool size.
  play.backQuota = static_cast<int>(pools.backBubbles.size());

  pools.paddle.Init(StagePaddle);
  pools.paddle.image = sharedImages.paddleImage;
  // Each of the four StageDoors rows goes into the exit door with the same index.
  for (int i = 0; i < static_cast<int>(std::size(StageDoors)); ++i) {
    pools.exitDoors[i].Init(StageDoors[i]);
    pools.exitDoors[i].image = sharedImages.exitDoorImage;
  }

  for (Pointer& pointer : pools.pointers) pointer.active = 0;
  for (BGFlowers& flower : pools.bgFlowers) flower.active = 0;
  play.playLayer = FrontLayer;
  play.doorOpenTarget = 0;
  play.doorOpen = 0;
  play.scrollX = 0;
  play.scrollY = 0;

  LoadMusicSet(MusicSetOf(girl, stage));
  StartMusic(1);
  // Keeps currentMusic in step with the track just started.
  currentMusic = 1;

  // Comes last, once every object of the stage is in place.
  ChangeState(Serve);
}
