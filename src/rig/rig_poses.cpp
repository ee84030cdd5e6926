/*
 * Holds the pose tables that move the rig over time, and the two rig methods that read them.
 * StartSequence copies one sequence's (pose, frames) entries into the rig's arrays, which Animate
 * then steps through. Each frame, ApplyPose gets the current entry's pose and splits the
 * count-down sequenceTimer into a 30-frame block and a frame within it. Block poses act on frame 0
 * of each block: a hop, one of three limb sets picked by block number, then that block's moves and
 * faces. Scripted poses issue single commands on listed frames, all through Issue.
 */
#include <array>

#include "rig/girl_rig.h"

namespace {

// ---- Pose sequences ----

struct SequenceEntry {
  // A pose id, or -1 to restart at entry 0, or -2 to jump to the entry held in frames.
  int pose = 0;
  int frames = 0;  // for the closing -2 marker, the entry to go back to
};

// Closes a looping sequence: Animate returns to entry 0 when it reaches it.
constexpr SequenceEntry Loop{-1, -1};
// Closes a sequence that repeats from a later entry; the title uses BackTo(1), so its 120-frame
// opening pose plays only once.
constexpr SequenceEntry BackTo(int entry) { return {-2, entry}; }
// 240 frames make 8 blocks of 30, numbered 7 down to 0 as the timer counts down.
constexpr int D = 240;  // the length of every entry that names no other

struct Sequence {
  int id;
  // Unused trailing entries default to pose 0, frames 0; StartSequence stops copying at the
  // marker, so they are not copied.
  std::array<SequenceEntry, 6> entries;  // up to and including the closing marker
};

// clang-format off
constexpr Sequence Sequences[] = {
    { 0, {{{ 1, 120}, { 2, D}, { 3, D}, { 4, D}, { 5, 480}, BackTo(1)}}},  // title screen
    { 1, {{{11, D}, {12, D}, {13, D}, {12, D}, Loop}}},                    // girl 0, stages 1, 3, 5
    { 2, {{{23, D}, {20, D}, {12, D}, {13, D}, Loop}}},                    // girl 0, stages 2, 4, 6
    { 3, {{{16, D}, {23, D}, {22, D}, {23, D}, Loop}}},                    // girl 0, stage 7
    { 4, {{{21, D}, {20, D}, {21, D}, {18, D}, Loop}}},                    // girl 0, stage 8
    { 5, {{{14, D}, {17, D}, {25, D}, {19, D}, Loop}}},                    // girl 0, stage 9
    { 6, {{{17, D}, {18, D}, {25, D}, {23, D}, Loop}}},                    // girl 0, stage 10
    { 7, {{{11, D}, {12, D}, {22, D}, {12, D}, Loop}}},                    // girl 1, stages 1, 3, 5
    { 8, {{{23, D}, {20, D}, {12, D}, {11, D}, Loop}}},                    // girl 1, stages 2, 4, 6
    { 9, {{{15, D}, {19, D}, {17, D}, {25, D}, Loop}}},                    // girl 1, stage 7
    {10, {{{25, D}, {12, D}, {23, D}, {19, D}, Loop}}},                    // girl 1, stage 8
    {11, {{{14, D}, {18, D}, {19, D}, {25, D}, Loop}}},                    // girl 1, stage 9
    {12, {{{21, D}, {23, D}, {17, D}, {14, D}, Loop}}},                    // girl 1, stage 10
    {13, {{{13, D}, {12, D}, {13, D}, {23, D}, Loop}}},                    // girl 2, stages 1, 3, 5
    {14, {{{20, D}, {24, D}, {13, D}, {24, D}, Loop}}},                    // girl 2, stages 2, 4, 6
    {15, {{{16, D}, {18, D}, {21, D}, {22, D}, Loop}}},                    // girl 2, stage 7
    {16, {{{22, D}, {24, D}, {13, D}, {21, D}, Loop}}},                    // girl 2, stage 8
    {17, {{{14, D}, {18, D}, {21, D}, {25, D}, Loop}}},                    // girl 2, stage 9
    {18, {{{24, D}, {21, D}, {17, D}, {19, D}, Loop}}},                    // girl 2, stage 10
    {91, {{{26, D}, Loop}}},                                               // girl 0, ending
    {92, {{{27, D}, Loop}}},                                               // girl 1, ending
    {93, {{{28, D}, Loop}}},                                               // girl 2, ending
};
// clang-format on

// ---- Pose commands ----

// Presets in the order left arm, right arm, left leg, right leg, head, body.
using LimbSet = std::array<int, 6>;

// What a PoseCommand does; None does nothing and fills unused command slots.
enum class Act { None, Hop, Limbs, Move, Face };

// Issue reads only the fields that belong to the command's act.
struct PoseCommand {
  Act act = Act::None;
  float frames = 0, x = 0, y = 0, scale = 0;  // a move
  float hop = 0;
  int face = 0;
  LimbSet limbs{};
};

// Each helper builds one command kind with the other fields zeroed.
constexpr PoseCommand Move(float frames, float x, float y, float scale) {
  return {Act::Move, frames, x, y, scale, 0, 0, {}};
}
constexpr PoseCommand Face(int expression) { return {Act::Face, 0, 0, 0, 0, 0, expression, {}}; }
constexpr PoseCommand Hop(float value) { return {Act::Hop, 0, 0, 0, 0, value, 0, {}}; }
constexpr PoseCommand Limbs(int leftArm, int rightArm, int leftLeg, int rightLeg, int head, int body) {
  return {Act::Limbs, 0, 0, 0, 0, 0, 0, LimbSet{leftArm, rightArm, leftLeg, rightLeg, head, body}};
}

// The 240-frame poses: on frame 0 of every block a hop, then set A (blocks 7, 3), B (blocks 5, 1) or C (the even
// blocks), then that block's moves and faces.
struct BlockPose {
  int id;
  // Strength passed to StartHop; 0 sets a zero hop velocity.
  float hop;
  // Limb presets for blocks 7 and 3, for blocks 5 and 1, and for the even blocks.
  LimbSet a, b, c;
};

// clang-format off
constexpr BlockPose BlockPoses[] = {
    //  hop  set A                    set B                    set C
    { 2, 1, {{ 1,  1, 0, 1,  1, 1}}, {{ 1,  1, 1, 0,  2, 2}}, {{ 0,  0, 0, 0,  0, 0}}},
    { 3, 1, {{ 8,  5, 0, 2,  1, 3}}, {{ 5,  8, 2, 0,  2, 4}}, {{ 8,  8, 0, 0,  0, 0}}},
    { 4, 1, {{ 1,  1, 0, 1,  1, 5}}, {{ 1,  1, 1, 0,  2, 6}}, {{ 0,  0, 0, 0,  0, 0}}},
    {11, 1, {{ 1,  1, 0, 1,  1, 1}}, {{ 1,  1, 1, 0,  2, 2}}, {{ 0,  0, 0, 0,  0, 0}}},
    {12, 1, {{ 3,  3, 0, 1,  3, 5}}, {{ 3,  3, 1, 0,  4, 6}}, {{ 0,  0, 0, 0,  0, 0}}},
    {13, 1, {{ 8,  5, 0, 2,  1, 3}}, {{ 5,  8, 2, 0,  2, 4}}, {{ 8,  8, 0, 0,  0, 0}}},
    {14, 0, {{11, 15, 0, 5,  3, 1}}, {{11, 15, 0, 5,  3, 1}}, {{11, 15, 0, 5,  3, 1}}},
    {15, 0, {{10, 10, 0, 0,  1, 0}}, {{10, 10, 0, 0,  2, 0}}, {{10, 10, 0, 0,  0, 0}}},
    {16, 1, {{14, 14, 0, 1,  7, 6}}, {{14, 14, 1, 0,  8, 5}}, {{14, 14, 0, 0,  0, 0}}},
    {17, 0, {{11, 11, 0, 5,  4, 6}}, {{11, 11, 1, 5,  4, 6}}, {{11, 11, 0, 5,  4, 6}}},
    {18, 0, {{10, 15, 2, 0,  9, 2}}, {{15, 10, 0, 2, 10, 1}}, {{15, 15, 1, 1,  0, 0}}},
    {19, 0, {{16, 16, 0, 5,  2, 2}}, {{16, 16, 0, 5,  2, 2}}, {{16, 16, 0, 5,  2, 2}}},
    {20, 1, {{ 6,  8, 0, 5,  3, 5}}, {{ 8,  6, 5, 0,  4, 6}}, {{ 6,  6, 0, 0,  0, 0}}},
    {21, 1, {{ 5, 15, 2, 4,  9, 3}}, {{ 8, 15, 4, 2, 10, 4}}, {{ 4, 15, 0, 0,  0, 0}}},
    {22, 1, {{15, 15, 4, 1,  3, 6}}, {{15, 15, 1, 4,  4, 5}}, {{15, 15, 5, 0,  0, 0}}},
    {23, 1, {{ 4,  4, 4, 4,  9, 6}}, {{ 5,  5, 4, 4, 10, 5}}, {{ 1,  1, 1, 1,  0, 0}}},
    {24, 1, {{19, 18, 0, 3,  3, 4}}, {{18, 19, 3, 0,  4, 3}}, {{17, 17, 1, 1,  0, 0}}},
    {25, 0, {{16, 16, 0, 5,  9, 3}}, {{16, 16, 5, 0, 10, 4}}, {{16, 16, 0, 0,  0, 0}}},
    {26, 0, {{13, 13, 2, 5,  1, 3}}, {{13, 13, 2, 5,  1, 3}}, {{12, 12, 2, 5,  1, 3}}},
    {27, 0, {{13, 11, 5, 5,  3, 3}}, {{13, 11, 5, 5,  3, 3}}, {{12, 11, 5, 5,  3, 3}}},
    {28, 0, {{13, 15, 5, 3, 10, 6}}, {{13, 15, 5, 3, 10, 6}}, {{12, 15, 5, 3, 10, 6}}},
};

// Pose 4 closes its entry on its own set in place of set C.
struct LastBlockSet {
  // Pose id whose set replaces set C, on block 0 only.
  int id;
  LimbSet limbs;
};
constexpr LastBlockSet LastBlockSets[] = {
    { 4, {{13, 12, 3, 3, 3, 6}}},
};

// The moves and faces of the 240-frame poses, issued on frame 0 of their block after the limbs.
struct BlockCommands {
  int id;
  // Block, 7 down to 0, on whose frame 0 the commands run.
  int block;
  std::array<PoseCommand, 2> commands;
};

// Rows with one command leave the second as Act::None, which Issue skips. A pose may have one row
// per block: pose 4 moves over 30 frames on block 7 and over 180 on block 6.
constexpr BlockCommands BlockMovesAndFaces[] = {
    { 2, 7, {Move(1, 300, 0, 0.7f)}},
    { 3, 1, {Face(0)}},
    { 4, 7, {Move(30, 300, 0, 1.7f)}},
    { 4, 6, {Move(180, 300, 400, 1.7f)}},
    { 4, 1, {Face(10)}},
    {11, 7, {Move(30, 300, 0, 0.7f), Face(0)}},
    {12, 7, {Move(30, 300, 0, 0.7f)}},
    {12, 6, {Face(10)}},
    {13, 7, {Move(30, 300, 300, 2)}},
    {13, 6, {Move(240, 300, 700, 2)}},
    {13, 1, {Face(2)}},
    {14, 7, {Face(7), Move(30, 300, 0, 0.7f)}},
    {15, 7, {Move(30, 300, 300, 1.6f), Face(11)}},
    {15, 0, {Move(30, 300, 0, 1)}},
    {16, 7, {Move(30, 300, -200, 1.3f), Face(6)}},
    {16, 6, {Move(180, 300, 100, 1)}},
    {16, 0, {Face(3)}},
    {17, 7, {Move(30, 300, 0, 0.7f), Face(9)}},
    {17, 6, {Face(7)}},
    {18, 7, {Move(30, 300, 100, 1.2f), Face(7)}},
    {18, 0, {Move(30, 300, 0, 0.7f)}},
    {19, 7, {Move(30, 300, 100, 1.2f), Face(9)}},
    {19, 6, {Move(180, 300, -200, 1), Face(12)}},
    {19, 0, {Move(30, 300, 0, 0.7f)}},
    {20, 7, {Face(1), Move(30, 300, 0, 0.7f)}},
    {20, 5, {Face(13)}},
    {20, 3, {Face(1)}},
    {20, 1, {Face(13)}},
    {21, 7, {Move(120, 300, 0, 1), Face(11)}},
    {22, 7, {Move(30, 300, 100, 1.2f), Face(12)}},
    {22, 3, {Move(180, 300, 0, 0.8f), Face(11)}},
    {23, 7, {Move(120, 300, 0, 1), Face(2)}},
    {24, 7, {Move(30, 300, 0, 0.9f)}},
    {24, 1, {Face(2)}},
    {25, 7, {Move(30, 300, 0, 1)}},
    {25, 6, {Move(180, 300, 300, 1)}},
    {25, 1, {Face(11)}},
    {26, 7, {Move(30, 300, 0, 1), Face(6)}},
    {27, 7, {Move(30, 300, 0, 1), Face(6)}},
    {28, 7, {Move(30, 300, 300, 1.4f), Face(6)}},
};
// clang-format on

// The title's first and last poses follow their own timing, frame by frame.
constexpr int EveryBlock = -1;

// One command of a scripted pose, issued when both block and frame match; steps sharing a frame
// run in table order.
struct ScriptStep {
  int id;
  int block;  // or EveryBlock
  int frame;  // frame in block
  PoseCommand command;
};

// clang-format off
constexpr ScriptStep ScriptedPoses[] = {
    {1,  3,           0, Hop(1)},
    {1,  3,           0, Limbs( 0,  0, 0, 0,  0, 0)},
    {1,  3,           0, Move(1, 0, 200, 1.5f)},
    {1,  3,           1, Move(120, 700, 200, 1.5f)},
    {1,  2,           0, Hop(1)},
    {1,  2,           0, Limbs( 1,  1, 0, 1,  1, 1)},
    {1,  1,           0, Hop(1)},
    {1,  1,           0, Limbs( 1,  1, 1, 0,  6, 5)},
    {1,  0,           0, Hop(1)},
    {1,  0,           0, Limbs( 1,  1, 1, 0,  6, 5)},
    {1,  0,          15, Face(2)},
    {5, 15,           0, Hop(0)},
    {5, EveryBlock,   0, Limbs(12, 12, 2, 2, 10, 1)},
    {5, EveryBlock,   7, Limbs(13, 13, 2, 2, 10, 1)},
    {5, EveryBlock,  15, Limbs(12, 12, 2, 2, 10, 1)},
    {5, EveryBlock,  22, Limbs(13, 13, 2, 2, 10, 1)},
};
// clang-format on

constexpr float LimbFrames = 30;

// Sends the six presets to the rig, each to be reached over 30 frames.
void ApplyLimbs(GirlRig& rig, const LimbSet& limbs) {
  rig.PoseLeftArm(limbs[0], LimbFrames);
  rig.PoseRightArm(limbs[1], LimbFrames);
  rig.PoseLeftLeg(limbs[2], LimbFrames);
  rig.PoseRightLeg(limbs[3], LimbFrames);
  rig.PoseHead(limbs[4], LimbFrames);
  rig.PoseBody(limbs[5], LimbFrames);
}

// Dispatches one command to the matching rig method.
void Issue(GirlRig& rig, const PoseCommand& command) {
  switch (command.act) {
    case Act::None: break;
    case Act::Hop: rig.StartHop(command.hop); break;
    case Act::Limbs: ApplyLimbs(rig, command.limbs); break;
    case Act::Move: rig.MoveBody(command.frames, command.x, command.y, command.scale); break;
    case Act::Face: rig.SetFace(command.face); break;
  }
}

// Linear search; nullptr sends ApplyPose on to the scripted steps.
const BlockPose* FindBlockPose(int id) {
  for (const BlockPose& pose : BlockPoses)
    if (pose.id == id) return &pose;
  return nullptr;
}

// Order on a block's first frame: hop, then limbs, then that block's moves and faces.
void ApplyBlockPose(GirlRig& rig, const BlockPose& pose, int block) {
  rig.StartHop(pose.hop);
  // Set C is the default: blocks 6, 4, 2 and 0, and any block outside 0..7.
  const LimbSet* limbs = &pose.c;
  if (block == 7 || block == 3) limbs = &pose.a;
  if (block == 5 || block == 1) limbs = &pose.b;
  // Example: pose 4 on block 0 takes 13, 12, 3, 3, 3, 6 instead of its all-zero set C.
  if (block == 0)
    for (const LastBlockSet& last : LastBlockSets)
      if (last.id == pose.id) limbs = &last.limbs;
  ApplyLimbs(rig, *limbs);
  // Every row matching both pose and block runs, in table order.
  for (const BlockCommands& row : BlockMovesAndFaces)
    if (row.id == pose.id && row.block == block)
      for (const PoseCommand& command : row.commands) Issue(rig, command);
}

}  // namespace

// Index -1 with timer 0 makes the next Animate drop the timer to -1, step to entry 0 and load its
// frame count. An unknown id leaves the arrays as they were, but the index and timer are still
// reset.
void GirlRig::StartSequence(int sequenceId) {
  sequenceIndex = -1;
  sequenceTimer = 0;
  for (const Sequence& sequence : Sequences) {
    if (sequence.id != sequenceId) continue;
    // Array positions past the marker keep values from earlier sequences; Animate acts on the
    // marker before reaching them.
    for (int i = 0; i < static_cast<int>(sequence.entries.size()); ++i) {
      sequencePoses[i] = sequence.entries[i].pose;
      sequenceDurations[i] = sequence.entries[i].frames;
      // The marker is copied before the break, so Animate can find it.
      if (sequence.entries[i].pose < 0) break;
    }
    return;
  }
}

void GirlRig::ApplyPose(int poseId) {
  // The timer counts down from the entry's frames once Animate sets it. At 240: block 239/30 = 7,
  // frame 29 - 29 = 0. At 239: block 7, frame 1. At 210: block 6, frame 0. At 1: block 0, frame
  // 29. The title's 120-frame entry therefore starts at block 3, and its 480-frame pose starts at
  // block 15.
  int block = (sequenceTimer - 1) / 30;
  int frameInBlock = 29 - (sequenceTimer - 1) % 30;
  // Block poses act only on a block's first frame; on the other frames nothing is issued and the
  // scripted table is not read.
  if (const BlockPose* pose = FindBlockPose(poseId)) {
    if (frameInBlock == 0) ApplyBlockPose(*this, *pose, block);
    return;
  }
  // Every matching step runs in table order: pose 1, at block 3 frame 0, hops, sets its limbs and
  // moves, in that order.
  for (const ScriptStep& step : ScriptedPoses)
    if (step.id == poseId && (step.block == block || step.block == EveryBlock) && step.frame == frameInBlock)
      Issue(*this, step.command);
}
