#pragma once
#include <span>

// One stage of one girl: what it sets beside its runs of bubbles.
struct StageBlock {
  int girl;       // 0..2
  int stage;      // 1..10
  int hitPower;   // hit points one ball hit takes
  int motion;     // stage motion, MotionNone where the stage has none
  int reduction;  // taken off the front quota of 40
};

// A value of a run's bubbles: kept as drawn, one value for all, or from..to by step.
struct RunValue {
  enum Mode { Kept, Fixed, Stepped } mode = Kept;
  int from = 0;
  int to = 0;
  int step = 0;
};

// The sizes a duck run gives its ducks; a zero scale for every other run.
struct DuckSize {
  int half = 0;  // halfWidth and halfHeight
  int hit = 0;   // hitHalfWidth and hitHalfHeight
  float scale = 0;
};

// Front bubbles first..last of a stage turned into one kind.
struct BubbleRun {
  int girl;
  int stage;
  int first;
  int last;
  int kind;
  RunValue x;
  RunValue y;
  DuckSize duck;
  int picture;  // index into the bubble pictures
};

std::span<const StageBlock> StageBlocks();
std::span<const BubbleRun> BubbleRuns();

// Writes the block of girl 0..2, stage 1..10 into hitPower, stageMotion, frontQuota and front
// bubbles 0..39. It draws no random number and reads nothing but its own table.
void ApplyStageBlock(int girl, int stage);
