/*
 * Holds the stage data for three girls and ten stages each. A StageBlock gives a stage its hit
 * power, motion and front quota reduction. A list of BubbleRuns turns ranges of front bubbles into
 * other kinds, optionally with fixed or stepped places and duck sizes. ApplyStageBlock looks up
 * the block, writes hitPower and the motion, and applies that stage's runs in table order to
 * bubbles that SetUpStage has already filled. Last it lowers frontQuota. A run only overwrites
 * fields, so any field or bubble it leaves alone keeps the value SetUpStage drew for it.
 */
#include "playfield/stage_table.h"

#include "playfield/bubble_kinds.h"
#include "playfield/bubble_pictures.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_motion.h"
#include "shared_state/shared_images.h"

namespace {

// A default RunValue has mode Kept, so ApplyStageBlock leaves that coordinate as SetUpStage drew
// it.
constexpr RunValue Drawn{};
// Sets from and to to the same value with step 0, so ValueAt gives that value at every index of
// the run.
constexpr RunValue At(int value) { return {RunValue::Fixed, value, value, 0}; }
// ValueAt reads only from and step, so the run's length decides where the values stop. For
// example, Step(50, 450, 100) over bubbles 11..15 gives 50, 150, 250, 350, 450.
constexpr RunValue Step(int from, int to, int step) { return {RunValue::Stepped, from, to, step}; }

// All zeros; ApplyStageBlock reads duck sizes only when the run's kind is Duck.
constexpr DuckSize NotDuck{};
// Ducks(22, 16, 0.5f) gives a duck halfWidth and halfHeight 22, hitHalfWidth and hitHalfHeight 16,
// and both scales 0.5.
constexpr DuckSize Ducks(int half, int hit, float scale) { return {half, hit, scale}; }

// A picture index of -1 marks a run that takes the default picture of its kind.
constexpr int KindPicture = -1;

// Builds a table row at compile time. duck and picture are optional; they are given only by runs
// that make ducks or override the picture.
constexpr BubbleRun Run(int girl, int stage, int first, int last, int kind, RunValue x, RunValue y,
                        DuckSize duck = NotDuck, int picture = KindPicture) {
  // An explicit picture, such as Bubble5Picture on girl 0 stage 2 bubble 10, replaces
  // DefaultPicture(kind); any run without one stores its kind's default.
  return {girl, stage, first, last, kind, x, y, duck, picture == KindPicture ? DefaultPicture(kind) : picture};
}

// clang-format off
constexpr StageBlock Blocks[] = {
//   girl stage hitPower motion            reduction
    {0,   1,    34,      MotionNone,       2},
    {0,   2,    25,      MotionNone,       0},
    {0,   3,    34,      MotionNone,       0},
    {0,   4,    50,      MotionNone,       0},
    {0,   5,    25,      MotionNone,       0},
    {0,   6,    34,      MotionNone,       0},
    {0,   7,    25,      MotionNone,       0},
    {0,   8,    25,      MotionNone,       3},
    {0,   9,    50,      MotionNone,       0},
    {0,   10,   20,      MotionNone,       0},
    {1,   1,    50,      MotionNone,       0},
    {1,   2,    50,      MotionNone,       0},
    {1,   3,    34,      MotionNone,       5},
    {1,   4,    34,      MotionSpread,     0},
    {1,   5,    34,      MotionNone,       5},
    {1,   6,    50,      MotionSpread,     0},
    {1,   7,    50,      MotionNone,       0},
    {1,   8,    34,      MotionNone,       3},
    {1,   9,    50,      MotionSway,       1},
    {1,   10,   25,      MotionSpread,     0},
    {2,   1,    34,      MotionSway,       3},
    {2,   2,    40,      MotionNone,       10},
    {2,   3,    25,      MotionSpread,     0},
    {2,   4,    85,      MotionRisers,     0},
    {2,   5,    25,      MotionSpread,     10},
    {2,   6,    25,      MotionNone,       20},
    {2,   7,    20,      MotionSway,       0},
    {2,   8,    17,      MotionRisers,     3},
    {2,   9,    40,      MotionRisersFast, 0},
    {2,   10,   17,      MotionRisers,     23},
};

// The runs of each stage in the order they are applied; a bubble no run names stays a plain bubble.
constexpr BubbleRun Runs[] = {
//      girl stage first last kind             x                    y                 duck, picture
    Run(0,   1,    0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   1,    3,    10,  SplitBubble,     Drawn,               Drawn),
    Run(0,   1,    11,   12,  SpeedUpBubble,   Drawn,               Drawn),
    Run(0,   1,    13,   15,  CatchBubble,     Drawn,               Drawn),
    Run(0,   1,    16,   17,  Duck,            Drawn,               At(100),          Ducks(22, 16, 0.5f)),
    Run(0,   1,    18,   18,  MultiBallBubble, Drawn,               At(400)),
    Run(0,   2,    0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   2,    3,    9,   SplitBubble,     Drawn,               Drawn),
    Run(0,   2,    10,   10,  SpeedUpBubble,   Drawn,               Drawn,            NotDuck, Bubble5Picture),
    Run(0,   2,    11,   12,  SpeedUpBubble,   Drawn,               Drawn),
    Run(0,   2,    13,   15,  SpeedUpBubble,   Drawn,               Drawn,            NotDuck, Bubble2Picture),
    Run(0,   2,    16,   16,  BreederBubble,   Drawn,               Drawn),
    Run(0,   2,    17,   19,  ToughBubble,     Drawn,               Drawn),
    Run(0,   3,    0,    4,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   3,    5,    5,   MultiBallBubble, Drawn,               At(400)),
    Run(0,   4,    0,    3,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   4,    4,    8,   SplitBubble,     Drawn,               Drawn),
    Run(0,   4,    9,    11,  SpeedUpBubble,   Drawn,               Drawn),
    Run(0,   5,    0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   5,    3,    5,   SpeedUpBubble,   Drawn,               Drawn),
    Run(0,   5,    6,    10,  SplitBubble,     Drawn,               Drawn),
    Run(0,   5,    11,   11,  ToughBubble,     Drawn,               Drawn),
    Run(0,   6,    0,    3,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   6,    4,    6,   SplitBubble,     Drawn,               Drawn),
    Run(0,   6,    7,    10,  CatchBubble,     Drawn,               Drawn),
    Run(0,   6,    11,   15,  FixedBubble,     Step(50, 450, 100),  At(300)),
    Run(0,   7,    0,    3,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   7,    4,    11,  SpeedUpBubble,   Drawn,               Drawn),
    Run(0,   7,    12,   12,  MultiBallBubble, Drawn,               At(400)),
    Run(0,   8,    0,    4,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   8,    5,    10,  CatchBubble,     Drawn,               Drawn),
    Run(0,   8,    11,   13,  Duck,            Step(250, 450, 100), At(100),          Ducks(22, 16, 0.5f)),
    Run(0,   9,    0,    4,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   9,    5,    9,   SplitBubble,     Drawn,               Drawn),
    Run(0,   9,    10,   11,  BreederBubble,   Drawn,               At(400),          NotDuck, Bubble11Picture),
    Run(0,   10,   0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(0,   10,   3,    8,   SplitBubble,     Drawn,               Drawn),
    Run(0,   10,   9,    11,  SpeedUpBubble,   Drawn,               Drawn),
    Run(0,   10,   12,   14,  FixedBubble,     Step(150, 450, 150), At(200)),
    Run(0,   10,   15,   17,  ToughBubble,     Step(150, 450, 150), At(400)),
    Run(1,   1,    0,    3,   SlowDownBubble,  Drawn,               Drawn),
    Run(1,   1,    4,    8,   SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   1,    9,    9,   MultiBallBubble, Drawn,               At(400)),
    Run(1,   2,    0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(1,   2,    3,    10,  SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   2,    11,   14,  SplitBubble,     Drawn,               Drawn),
    Run(1,   3,    0,    4,   SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   3,    5,    9,   Duck,            Step(50, 250, 50),   At(100),          Ducks(22, 16, 0.5f)),
    Run(1,   4,    0,    5,   SlowDownBubble,  Drawn,               Drawn),
    Run(1,   4,    6,    14,  SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   4,    15,   15,  MultiBallBubble, Drawn,               At(400)),
    Run(1,   5,    0,    4,   SlowDownBubble,  Drawn,               Drawn),
    Run(1,   5,    5,    9,   Duck,            Step(100, 500, 100), At(100),          Ducks(22, 16, 0.5f)),
    Run(1,   5,    10,   18,  SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   5,    19,   20,  ToughBubble,     Drawn,               Drawn),
    Run(1,   6,    0,    6,   SlowDownBubble,  Drawn,               Drawn),
    Run(1,   6,    7,    14,  SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   6,    15,   15,  MultiBallBubble, Drawn,               At(400)),
    Run(1,   7,    0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(1,   7,    3,    12,  SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   7,    13,   13,  SplitBubble,     Drawn,               Drawn,            NotDuck, Bubble3Picture),
    Run(1,   7,    14,   19,  SplitBubble,     Drawn,               Drawn),
    Run(1,   7,    20,   20,  BreederBubble,   Drawn,               At(200)),
    Run(1,   8,    0,    7,   SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   8,    8,    17,  SplitBubble,     Drawn,               Drawn),
    Run(1,   8,    18,   20,  Duck,            Step(150, 450, 150), At(100),          Ducks(22, 16, 0.5f)),
    Run(1,   9,    0,    4,   SlowDownBubble,  Drawn,               Drawn),
    Run(1,   9,    5,    13,  SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   9,    14,   14,  MultiBallBubble, Drawn,               Drawn),
    Run(1,   9,    15,   15,  Duck,            At(150),             At(100),          Ducks(45, 39, 1)),
    Run(1,   10,   0,    1,   SlowDownBubble,  Drawn,               Drawn),
    Run(1,   10,   2,    6,   SpeedUpBubble,   Drawn,               Drawn),
    Run(1,   10,   7,    14,  FixedBubble,     Drawn,               At(200)),
    Run(1,   10,   15,   22,  FixedBubble,     Drawn,               At(250)),
    Run(1,   10,   23,   28,  FixedBubble,     Drawn,               At(300)),
    Run(1,   10,   29,   31,  BreederBubble,   Drawn,               Drawn),
    Run(2,   1,    0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   1,    3,    13,  SplitBubble,     Drawn,               Drawn),
    Run(2,   1,    14,   17,  CatchBubble,     Drawn,               Drawn),
    Run(2,   1,    18,   20,  Duck,            Step(150, 450, 150), At(100),          Ducks(22, 16, 0.5f)),
    Run(2,   2,    0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   2,    3,    7,   SplitBubble,     Drawn,               Drawn),
    Run(2,   2,    8,    14,  FixedBubble,     At(300),             Step(50, 350, 50)),
    Run(2,   2,    15,   24,  Duck,            Step(20, 470, 50),   At(100),          Ducks(11, -6, 0.25f)),
    Run(2,   3,    0,    4,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   3,    5,    9,   SpeedUpBubble,   Drawn,               Drawn),
    Run(2,   3,    10,   10,  MultiBallBubble, Drawn,               At(400)),
    Run(2,   4,    0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   4,    3,    13,  CatchBubble,     Drawn,               Drawn),
    Run(2,   4,    14,   15,  FixedBubble,     At(200),             At(450)),
    Run(2,   4,    16,   17,  FixedBubble,     At(300),             At(450)),
    Run(2,   4,    18,   19,  FixedBubble,     At(400),             At(450)),
    Run(2,   5,    0,    2,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   5,    3,    9,   CatchBubble,     Drawn,               Drawn),
    Run(2,   5,    10,   16,  SplitBubble,     Drawn,               Drawn),
    Run(2,   5,    17,   19,  BreederBubble,   Drawn,               Drawn),
    Run(2,   5,    20,   29,  Duck,            Step(270, 720, 50),  At(100),          Ducks(10, 4, 0.22f)),
    Run(2,   6,    0,    3,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   6,    4,    5,   SpeedUpBubble,   Drawn,               Drawn),
    Run(2,   6,    6,    14,  SplitBubble,     Drawn,               Drawn),
    Run(2,   6,    15,   15,  ToughBubble,     Drawn,               Drawn),
    Run(2,   6,    16,   25,  Duck,            Step(20, 470, 50),   At(100),          Ducks(15, 9, 0.33f)),
    Run(2,   6,    26,   35,  Duck,            Step(40, 490, 50),   At(60),           Ducks(15, 9, 0.33f)),
    Run(2,   7,    0,    4,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   7,    5,    7,   SpeedUpBubble,   Drawn,               Drawn),
    Run(2,   7,    8,    15,  SplitBubble,     Drawn,               Drawn),
    Run(2,   7,    16,   25,  FixedBubble,     Drawn,               At(200)),
    Run(2,   8,    0,    4,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   8,    5,    14,  SplitBubble,     Drawn,               Drawn),
    Run(2,   8,    15,   21,  CatchBubble,     Drawn,               Drawn),
    Run(2,   8,    22,   24,  Duck,            Step(100, 400, 150), At(100),          Ducks(15, 9, 0.33f)),
    Run(2,   9,    0,    1,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   9,    2,    10,  SpeedUpBubble,   Drawn,               Drawn),
    Run(2,   9,    11,   13,  BreederBubble,   Drawn,               Drawn),
    Run(2,   9,    14,   14,  MultiBallBubble, Drawn,               Drawn),
    Run(2,   9,    15,   20,  FixedBubble,     At(250),             At(300)),
    Run(2,   10,   0,    3,   SlowDownBubble,  Drawn,               Drawn),
    Run(2,   10,   4,    6,   SplitBubble,     Drawn,               Drawn),
    Run(2,   10,   7,    11,  ToughBubble,     Drawn,               Drawn),
    Run(2,   10,   12,   12,  Duck,            At(300),             At(100),          Ducks(135, 129, 3)),
    Run(2,   10,   13,   30,  Duck,            Drawn,               Drawn,            Ducks(15, 9, 0.33f)),
};
// clang-format on

float ValueAt(const RunValue& value, int index) { return static_cast<float>(value.from + value.step * index); }

}  // namespace

// Exposes the whole block table as a read-only view, in table order.
std::span<const StageBlock> StageBlocks() { return Blocks; }
// Exposes the whole run table as a read-only view, in table order.
std::span<const BubbleRun> BubbleRuns() { return Runs; }

void ApplyStageBlock(int girl, int stage) {
  // Scans every block and keeps the last match. Each girl and stage pair appears once in Blocks,
  // so that match is the only one.
  const StageBlock* block = nullptr;
  for (const StageBlock& b : Blocks)
    if (b.girl == girl && b.stage == stage) block = &b;
  // With girl outside 0..2 or stage outside 1..10, no block matches and the call changes nothing:
  // hitPower, stageMotion, frontQuota and the bubbles keep their values.
  if (block == nullptr) return;

  play.hitPower = block->hitPower;
  // A block with MotionNone leaves stageMotion as the caller set it, which is MotionNone after
  // SetUpStage. For girl 2 stage 4 it becomes MotionRisers, so ApplyStageMotion makes its first
  // riser once the 180-frame start timer runs out, then one every 200 frames.
  if (block->motion != MotionNone) play.stageMotion = block->motion;
  // Walks the whole run table and skips runs of other stages, so a stage's runs apply in the order
  // they are listed.
  for (const BubbleRun& run : Runs) {
    if (run.girl != girl || run.stage != stage) continue;
    // first and last are both included. The largest last in the table is 35, so runs touch only
    // the 40 bubbles SetUpStage filled.
    for (int i = run.first; i <= run.last; ++i) {
      // Indexes the pool without a bounds check, so every first..last range must stay below the
      // pool size.
      Bubble& bubble = pools.frontBubbles[i];
      bubble.kind = run.kind;
      // run.picture was settled by Run, either the kind's default or the explicit override.
      bubble.image = sharedImages.bubbleImages[run.picture];
      // The index is counted from the run's first bubble. On girl 0 stage 6, bubble 13 is index 2
      // of Step(50, 450, 100) and gets x = 50 + 100 x 2 = 250.
      if (run.x.mode != RunValue::Kept) bubble.x = ValueAt(run.x, i - run.first);
      if (run.y.mode != RunValue::Kept) bubble.y = ValueAt(run.y, i - run.first);
      // Only ducks get new sizes, which replace the full-size ones from StageFrontBubble. Every
      // other run, and the hit points of any bubble, keep their set-up values.
      if (run.kind == Duck) {
        bubble.halfWidth = bubble.halfHeight = run.duck.half;
        bubble.hitHalfWidth = bubble.hitHalfHeight = run.duck.hit;
        // Ducks(135, 129, 3) on girl 2 stage 10 gives a duck three times full scale, while 0.22 to
        // 0.5 gives small ones.
        bubble.scaleX = bubble.scaleY = run.duck.scale;
      }
    }
  }
  // Applied once per set-up, after frontQuota reached 40; girl 2 stage 10 subtracts 23, leaving
  // 17.
  play.frontQuota -= block->reduction;
}
