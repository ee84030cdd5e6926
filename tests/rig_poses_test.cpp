// Pose sequences and the pose table: which pose plays when, what each pose tells the rig, a long soak, and
// strips of poses drawn through the SDL backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/embedded_files.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/sdl_backend.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "sdl_test_support.h"
#include "shared_state/shell_values.h"
#include "shell/embedded_assets.h"
#include "test_support.h"

namespace {

// Records, frame by frame, every command a pose issues (one line a frame, the commands in order) and the pose
// and timer of every ApplyPose, and lets the real operations run.
class RecordingRig : public GirlRig {
 public:
  RecordingRig() {
    x = 300;
    scale = 1.5f;
    for (RigJoint& joint : joints) joint.stretch = 1;
  }
  void ApplyPose(int poseId) override {
    applied.push_back({poseId, sequenceTimer});
    GirlRig::ApplyPose(poseId);
  }
  void MoveBody(float frames, float toX, float toY, float toScale) override {
    Log("move " + Num(frames) + " " + Num(toX) + " " + Num(toY) + " " + Num(toScale));
    GirlRig::MoveBody(frames, toX, toY, toScale);
  }
  void SetFace(int expression) override {
    Log("face " + std::to_string(expression));
    GirlRig::SetFace(expression);
  }
  void StartHop(float value) override {
    Log("hop " + Num(value));
    GirlRig::StartHop(value);
  }
  // A limb set arrives as six calls in a row and is logged as one command.
  void PoseLeftArm(int p, float f) override {
    Limb(0, p, f);
    GirlRig::PoseLeftArm(p, f);
  }
  void PoseRightArm(int p, float f) override {
    Limb(1, p, f);
    GirlRig::PoseRightArm(p, f);
  }
  void PoseLeftLeg(int p, float f) override {
    Limb(2, p, f);
    GirlRig::PoseLeftLeg(p, f);
  }
  void PoseRightLeg(int p, float f) override {
    Limb(3, p, f);
    GirlRig::PoseRightLeg(p, f);
  }
  void PoseHead(int p, float f) override {
    Limb(4, p, f);
    GirlRig::PoseHead(p, f);
  }
  void PoseBody(int p, float f) override {
    Limb(5, p, f);
    GirlRig::PoseBody(p, f);
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      Animate();
      ++frame;
    }
  }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  struct Applied {
    int pose;
    int timer;
  };
  std::vector<Applied> applied;
  int frame = 0;

 private:
  static std::string Num(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }
  void Log(const std::string& command) {
    if (limbSlot != 0) ADD_FAILURE() << "limb set cut short at frame " << frame;
    std::string prefix = std::to_string(frame) + ": ";
    if (!log.empty() && log.back().rfind(prefix, 0) == 0) {
      log.back() += "; " + command;
    } else {
      log.push_back(prefix + command);
    }
  }
  void Limb(int slot, int preset, float frames) {
    if (slot != limbSlot) ADD_FAILURE() << "limb call " << slot << " out of order at frame " << frame;
    limbs += (slot == 0 ? "limbs " : " ") + std::to_string(preset);
    if (frames != 30) limbs += "/" + Num(frames);
    limbSlot = slot + 1;
    if (slot != 5) return;
    limbSlot = 0;
    Log(limbs);
    limbs.clear();
  }
  std::vector<std::string> log;
  std::string limbs;
  int limbSlot = 0;
};

class RigPosesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform::SeedRandom(11);
  }
};

struct Entry {
  int pose;
  int frames;
  bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& run) { return out << run.pose << "x" << run.frames; }

// The poses a rig played, one run per entry: an entry ends where the timer jumps back up.
std::vector<Entry> Runs(const std::vector<RecordingRig::Applied>& applied) {
  std::vector<Entry> runs;
  int previousTimer = 0;
  for (const auto& a : applied) {
    if (runs.empty() || a.timer > previousTimer) {
      runs.push_back({a.pose, 0});
      EXPECT_EQ(previousTimer, runs.size() == 1 ? 0 : 1) << "an entry ended before its last frame";
    }
    EXPECT_EQ(runs.back().pose, a.pose);
    ++runs.back().frames;
    previousTimer = a.timer;
  }
  return runs;
}

struct SequenceCase {
  int id;
  std::vector<int> poses;  // each 240 frames, looped from the first
};

const std::vector<SequenceCase> StageAndEndingSequences = {
    {1, {11, 12, 13, 12}},
    {2, {23, 20, 12, 13}},
    {3, {16, 23, 22, 23}},
    {4, {21, 20, 21, 18}},
    {5, {14, 17, 25, 19}},
    {6, {17, 18, 25, 23}},
    {7, {11, 12, 22, 12}},
    {8, {23, 20, 12, 11}},
    {9, {15, 19, 17, 25}},
    {10, {25, 12, 23, 19}},
    {11, {14, 18, 19, 25}},
    {12, {21, 23, 17, 14}},
    {13, {13, 12, 13, 23}},
    {14, {20, 24, 13, 24}},
    {15, {16, 18, 21, 22}},
    {16, {22, 24, 13, 21}},
    {17, {14, 18, 21, 25}},
    {18, {24, 21, 17, 19}},
    {91, {26}},
    {92, {27}},
    {93, {28}},
};

const std::vector<int> EverySequenceTheGameStarts = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                     11, 12, 13, 14, 15, 16, 17, 18, 91, 92, 93};

}  // namespace

TEST_F(RigPosesTest, StageAndEndingSequencesLoopTheirPoses) {
  for (const SequenceCase& c : StageAndEndingSequences) {
    SCOPED_TRACE(c.id);
    RecordingRig rig;
    rig.StartSequence(c.id);
    EXPECT_EQ(rig.sequenceIndex, -1);
    EXPECT_EQ(rig.sequenceTimer, 0);
    rig.Run(240 * 9 + 5);
    std::vector<Entry> expected;
    for (int i = 0; i < 9; ++i) expected.push_back({c.poses[i % c.poses.size()], 240});
    expected.push_back({c.poses[9 % c.poses.size()], 5});
    EXPECT_EQ(Runs(rig.applied), expected);
    // Every entry's first frame sees its whole duration.
    EXPECT_EQ(rig.applied[0].timer, 240);
    EXPECT_EQ(rig.applied[239].timer, 1);
    EXPECT_EQ(rig.applied[240].timer, 240);
  }
}

TEST_F(RigPosesTest, TitleSequencePlaysItsOpeningOnceThenLoopsFromPoseTwo) {
  RecordingRig rig;
  rig.StartSequence(0);
  rig.Run(120 + 1200 * 2 + 10);
  std::vector<Entry> expected = {{1, 120}, {2, 240}, {3, 240}, {4, 240}, {5, 480},
                                 {2, 240}, {3, 240}, {4, 240}, {5, 480}, {2, 10}};
  EXPECT_EQ(Runs(rig.applied), expected);
  EXPECT_EQ(rig.applied[0].timer, 120);
  EXPECT_EQ(rig.applied[1320].timer, 240);
}

TEST_F(RigPosesTest, UnknownSequenceRewindsTheOneLoadedLast) {
  RecordingRig rig;
  rig.StartSequence(7);
  rig.Run(500);
  auto poses = rig.sequencePoses;
  auto durations = rig.sequenceDurations;
  for (int id : {-1, 19, 90, 94}) {
    rig.StartSequence(id);
    EXPECT_EQ(rig.sequenceIndex, -1);
    EXPECT_EQ(rig.sequenceTimer, 0);
    EXPECT_EQ(rig.sequencePoses, poses);
    EXPECT_EQ(rig.sequenceDurations, durations);
  }
  rig.applied.clear();
  rig.Run(241);
  EXPECT_EQ(Runs(rig.applied), (std::vector<Entry>{{11, 240}, {12, 1}}));
}

TEST_F(RigPosesTest, ALongerSequenceLeavesItsTailBehindAShorterOne) {
  RecordingRig rig;
  rig.StartSequence(0);  // six entries
  rig.StartSequence(91);
  EXPECT_EQ(rig.sequencePoses[0], 26);
  EXPECT_EQ(rig.sequencePoses[1], -1);
  EXPECT_EQ(rig.sequencePoses[2], 3);  // never read: the marker comes first
  rig.Run(480);
  EXPECT_EQ(Runs(rig.applied), (std::vector<Entry>{{26, 240}, {26, 240}}));
}

TEST_F(RigPosesTest, AStagePoseRunsItsFirstBlockOnTheEntrysFirstFrame) {
  RecordingRig rig;
  rig.StartSequence(1);
  rig.Run(1);
  EXPECT_EQ(rig.TakeLog(), (std::vector<std::string>{"0: hop 1; limbs 1 1 0 1 1 1; move 30 300 0 0.7; face 0"}));
  rig.Run(29);
  EXPECT_TRUE(rig.TakeLog().empty());
  rig.Run(1);
  EXPECT_EQ(rig.TakeLog(), (std::vector<std::string>{"30: hop 1; limbs 0 0 0 0 0 0"}));
}

// The whole script of one pose entry, played by ApplyPose from the entry's first frame to its last.
std::vector<std::string> Script(int pose, int duration) {
  RecordingRig rig;
  for (int timer = duration; timer >= 1; --timer) {
    rig.sequenceTimer = timer;
    rig.ApplyPose(pose);
    ++rig.frame;
  }
  return rig.TakeLog();
}

using Lines = std::vector<std::string>;

TEST_F(RigPosesTest, BlockPosesGoThroughTheirLimbSetsAndTimedCommands) {
  // Pose 19 has the most moves and faces.
  EXPECT_EQ(Script(19, 240), (Lines{
                                 "0: hop 0; limbs 16 16 0 5 2 2; move 30 300 100 1.2; face 9",
                                 "30: hop 0; limbs 16 16 0 5 2 2; move 180 300 -200 1; face 12",
                                 "60: hop 0; limbs 16 16 0 5 2 2",
                                 "90: hop 0; limbs 16 16 0 5 2 2",
                                 "120: hop 0; limbs 16 16 0 5 2 2",
                                 "150: hop 0; limbs 16 16 0 5 2 2",
                                 "180: hop 0; limbs 16 16 0 5 2 2",
                                 "210: hop 0; limbs 16 16 0 5 2 2; move 30 300 0 0.7",
                             }));
  // Pose 20: the limb sets go A, C, B, C, A, C, B, C, with a glance on every A and B.
  EXPECT_EQ(Script(20, 240), (Lines{
                                 "0: hop 1; limbs 6 8 0 5 3 5; face 1; move 30 300 0 0.7",
                                 "30: hop 1; limbs 6 6 0 0 0 0",
                                 "60: hop 1; limbs 8 6 5 0 4 6; face 13",
                                 "90: hop 1; limbs 6 6 0 0 0 0",
                                 "120: hop 1; limbs 6 8 0 5 3 5; face 1",
                                 "150: hop 1; limbs 6 6 0 0 0 0",
                                 "180: hop 1; limbs 8 6 5 0 4 6; face 13",
                                 "210: hop 1; limbs 6 6 0 0 0 0",
                             }));
  // Pose 4 closes on its own limb set instead of its set C.
  EXPECT_EQ(Script(4, 240), (Lines{
                                "0: hop 1; limbs 1 1 0 1 1 5; move 30 300 0 1.7",
                                "30: hop 1; limbs 0 0 0 0 0 0; move 180 300 400 1.7",
                                "60: hop 1; limbs 1 1 1 0 2 6",
                                "90: hop 1; limbs 0 0 0 0 0 0",
                                "120: hop 1; limbs 1 1 0 1 1 5",
                                "150: hop 1; limbs 0 0 0 0 0 0",
                                "180: hop 1; limbs 1 1 1 0 2 6; face 10",
                                "210: hop 1; limbs 13 12 3 3 3 6",
                            }));
}

// The first lines of every 240-frame pose: block 7 (set A with its moves and faces) and block 6 (set C with its).
TEST_F(RigPosesTest, EveryBlockPoseOpensWithItsHopLimbsMovesAndFaces) {
  struct OpeningCase {
    int pose;
    std::string block7, block6;
  };
  const OpeningCase cases[] = {
      {2, "0: hop 1; limbs 1 1 0 1 1 1; move 1 300 0 0.7", "30: hop 1; limbs 0 0 0 0 0 0"},
      {3, "0: hop 1; limbs 8 5 0 2 1 3", "30: hop 1; limbs 8 8 0 0 0 0"},
      {11, "0: hop 1; limbs 1 1 0 1 1 1; move 30 300 0 0.7; face 0", "30: hop 1; limbs 0 0 0 0 0 0"},
      {12, "0: hop 1; limbs 3 3 0 1 3 5; move 30 300 0 0.7", "30: hop 1; limbs 0 0 0 0 0 0; face 10"},
      {13, "0: hop 1; limbs 8 5 0 2 1 3; move 30 300 300 2", "30: hop 1; limbs 8 8 0 0 0 0; move 240 300 700 2"},
      {14, "0: hop 0; limbs 11 15 0 5 3 1; face 7; move 30 300 0 0.7", "30: hop 0; limbs 11 15 0 5 3 1"},
      {15, "0: hop 0; limbs 10 10 0 0 1 0; move 30 300 300 1.6; face 11", "30: hop 0; limbs 10 10 0 0 0 0"},
      {16, "0: hop 1; limbs 14 14 0 1 7 6; move 30 300 -200 1.3; face 6",
       "30: hop 1; limbs 14 14 0 0 0 0; move 180 300 100 1"},
      {17, "0: hop 0; limbs 11 11 0 5 4 6; move 30 300 0 0.7; face 9", "30: hop 0; limbs 11 11 0 5 4 6; face 7"},
      {18, "0: hop 0; limbs 10 15 2 0 9 2; move 30 300 100 1.2; face 7", "30: hop 0; limbs 15 15 1 1 0 0"},
      {21, "0: hop 1; limbs 5 15 2 4 9 3; move 120 300 0 1; face 11", "30: hop 1; limbs 4 15 0 0 0 0"},
      {22, "0: hop 1; limbs 15 15 4 1 3 6; move 30 300 100 1.2; face 12", "30: hop 1; limbs 15 15 5 0 0 0"},
      {23, "0: hop 1; limbs 4 4 4 4 9 6; move 120 300 0 1; face 2", "30: hop 1; limbs 1 1 1 1 0 0"},
      {24, "0: hop 1; limbs 19 18 0 3 3 4; move 30 300 0 0.9", "30: hop 1; limbs 17 17 1 1 0 0"},
      {25, "0: hop 0; limbs 16 16 0 5 9 3; move 30 300 0 1", "30: hop 0; limbs 16 16 0 0 0 0; move 180 300 300 1"},
      {26, "0: hop 0; limbs 13 13 2 5 1 3; move 30 300 0 1; face 6", "30: hop 0; limbs 12 12 2 5 1 3"},
      {27, "0: hop 0; limbs 13 11 5 5 3 3; move 30 300 0 1; face 6", "30: hop 0; limbs 12 11 5 5 3 3"},
      {28, "0: hop 0; limbs 13 15 5 3 10 6; move 30 300 300 1.4; face 6", "30: hop 0; limbs 12 15 5 3 10 6"},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.pose);
    Lines script = Script(c.pose, 240);
    ASSERT_EQ(script.size(), 8u) << "one line on the first frame of each block";
    EXPECT_EQ(script[0], c.block7);
    EXPECT_EQ(script[1], c.block6);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(script[i].substr(0, script[i].find(':')), std::to_string(30 * i));
  }
}

// Block 5 of every 240-frame pose whose whole script is not checked above: its hop and set B.
TEST_F(RigPosesTest, EveryBlockPoseTurnsToItsSetBInBlockFive) {
  const std::pair<int, std::string> cases[] = {
      {2, "60: hop 1; limbs 1 1 1 0 2 2"},     {3, "60: hop 1; limbs 5 8 2 0 2 4"},
      {11, "60: hop 1; limbs 1 1 1 0 2 2"},    {12, "60: hop 1; limbs 3 3 1 0 4 6"},
      {13, "60: hop 1; limbs 5 8 2 0 2 4"},    {14, "60: hop 0; limbs 11 15 0 5 3 1"},
      {15, "60: hop 0; limbs 10 10 0 0 2 0"},  {16, "60: hop 1; limbs 14 14 1 0 8 5"},
      {17, "60: hop 0; limbs 11 11 1 5 4 6"},  {18, "60: hop 0; limbs 15 10 0 2 10 1"},
      {21, "60: hop 1; limbs 8 15 4 2 10 4"},  {22, "60: hop 1; limbs 15 15 1 4 4 5"},
      {23, "60: hop 1; limbs 5 5 4 4 10 5"},   {24, "60: hop 1; limbs 18 19 3 0 4 3"},
      {25, "60: hop 0; limbs 16 16 5 0 10 4"}, {26, "60: hop 0; limbs 13 13 2 5 1 3"},
      {27, "60: hop 0; limbs 13 11 5 5 3 3"},  {28, "60: hop 0; limbs 13 15 5 3 10 6"},
  };
  for (const auto& [pose, line] : cases) {
    SCOPED_TRACE(pose);
    Lines script = Script(pose, 240);
    ASSERT_EQ(script.size(), 8u);
    EXPECT_EQ(script[2], line);
  }
}

// The later blocks' moves and faces that the opening lines above do not show.
TEST_F(RigPosesTest, LaterBlocksIssueTheirMovesAndFaces) {
  struct LaterCase {
    int pose;
    int line;  // 7 - block
    std::string text;
  };
  const LaterCase cases[] = {
      {3, 6, "180: hop 1; limbs 5 8 2 0 2 4; face 0"},
      {13, 6, "180: hop 1; limbs 5 8 2 0 2 4; face 2"},
      {15, 5, "150: hop 0; limbs 10 10 0 0 0 0"},
      {15, 7, "210: hop 0; limbs 10 10 0 0 0 0; move 30 300 0 1"},
      {16, 7, "210: hop 1; limbs 14 14 0 0 0 0; face 3"},
      {18, 2, "60: hop 0; limbs 15 10 0 2 10 1"},
      {18, 7, "210: hop 0; limbs 15 15 1 1 0 0; move 30 300 0 0.7"},
      {22, 4, "120: hop 1; limbs 15 15 4 1 3 6; move 180 300 0 0.8; face 11"},
      {24, 6, "180: hop 1; limbs 18 19 3 0 4 3; face 2"},
      {25, 6, "180: hop 0; limbs 16 16 5 0 10 4; face 11"},
  };
  for (const LaterCase& c : cases) {
    SCOPED_TRACE(c.pose);
    EXPECT_EQ(Script(c.pose, 240).at(c.line), c.text);
  }
}

TEST_F(RigPosesTest, EndingPosesKeepThePlaceOnEveryPass) {
  // From the second pass on, the move aims at where the figure already stands: it stays put.
  RecordingRig rig;
  rig.StartSequence(93);
  rig.Run(240);
  float x = rig.x, y = rig.y, scale = rig.scale;
  EXPECT_NEAR(y, 300, 10.1);
  EXPECT_NEAR(scale, 1.4f, 0.004);
  rig.TakeLog();
  rig.Run(240);
  Lines second = rig.TakeLog();
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second[0], "240: hop 0; limbs 13 15 5 3 10 6; move 30 300 300 1.4; face 6");
  EXPECT_EQ(rig.x, x);
  EXPECT_NEAR(rig.scale, scale, 0.004);
  EXPECT_NEAR(rig.y, y, 0.01);
}

TEST_F(RigPosesTest, TitleOpeningSlidesInAndTitleClosingSwingsTheArms) {
  EXPECT_EQ(Script(1, 120), (Lines{
                                "0: hop 1; limbs 0 0 0 0 0 0; move 1 0 200 1.5",
                                "1: move 120 700 200 1.5",
                                "30: hop 1; limbs 1 1 0 1 1 1",
                                "60: hop 1; limbs 1 1 1 0 6 5",
                                "90: hop 1; limbs 1 1 1 0 6 5",
                                "105: face 2",
                            }));
  Lines five = Script(5, 480);
  ASSERT_EQ(five.size(), 16u * 4);
  EXPECT_EQ(five[0], "0: hop 0; limbs 12 12 2 2 10 1");
  for (int block = 0; block < 16; ++block) {
    int base = 30 * block;
    if (block > 0) {
      EXPECT_EQ(five[4 * block], std::to_string(base) + ": limbs 12 12 2 2 10 1");
    }
    EXPECT_EQ(five[1 + 4 * block], std::to_string(base + 7) + ": limbs 13 13 2 2 10 1");
    EXPECT_EQ(five[2 + 4 * block], std::to_string(base + 15) + ": limbs 12 12 2 2 10 1");
    EXPECT_EQ(five[3 + 4 * block], std::to_string(base + 22) + ": limbs 13 13 2 2 10 1");
  }
  // Through the sequence: the first frame puts the figure at the left edge, then it slides right.
  RecordingRig rig;
  rig.StartSequence(0);
  rig.Run(1);
  EXPECT_EQ(rig.x, 0);
  EXPECT_EQ(rig.y, 200);
  EXPECT_EQ(rig.scale, 1.5f);
  rig.Run(60);
  EXPECT_NEAR(rig.x, 700.0f * 60 / 120, 0.01);
}

TEST_F(RigPosesTest, PosesWithoutRulesDoNothing) {
  for (int pose : {0, 6, 7, 10, 29, 30, 99, -1, -2}) {
    SCOPED_TRACE(pose);
    EXPECT_TRUE(Script(pose, 480).empty());
  }
}

// Ten thousand frames of every sequence, with the joints placed as the drawing places them: every value stays
// finite and every joint within arm's (or leg's) reach of the hips.
TEST_F(RigPosesTest, EverySequenceSoaksWithoutALimbFlyingOff) {
  // Longest chain from the hips to each joint, in base pixels, at the largest stretch a preset gives (1.1).
  const float chain[RigJointCount] = {0,         83, 83 + 195, 83 + 184, 83 + 184, 267 + 141, 267 + 141, 408 + 124,
                                      408 + 124, 40, 40,       40 + 205, 40 + 205, 267 + 73,  267 + 73};
  for (int id : EverySequenceTheGameStarts) {
    SCOPED_TRACE(id);
    GirlRig rig;
    rig.x = 300;
    rig.scale = 1.5f;
    for (RigJoint& joint : rig.joints) joint.stretch = 1;
    rig.StartSequence(id);
    float lowestY = 1e9f, highestY = -1e9f;
    for (int frame = 0; frame < 10000; ++frame) {
      rig.Animate();
      rig.ComputeJoints(id == 0 ? 1 : id >= 91 ? id - 91 : (id - 1) / 6);
      ASSERT_TRUE(std::isfinite(rig.x) && std::isfinite(rig.y) && std::isfinite(rig.scale)) << "frame " << frame;
      ASSERT_GE(rig.x, 0) << frame;
      ASSERT_LE(rig.x, 700) << frame;
      ASSERT_GE(rig.scale, 0.7f - 0.05f) << frame;
      ASSERT_LE(rig.scale, 2.0f + 0.05f) << frame;
      lowestY = std::min(lowestY, rig.y);
      highestY = std::max(highestY, rig.y);
      const RigJoint& hips = rig.joints[JointHips];
      for (int j = 0; j < RigJointCount; ++j) {
        const RigJoint& joint = rig.joints[j];
        ASSERT_TRUE(std::isfinite(joint.x) && std::isfinite(joint.y) && std::isfinite(joint.angle) &&
                    std::isfinite(joint.stretch))
            << "joint " << j << " frame " << frame;
        if (j <= JointRightLeg) {
          ASSERT_LE(std::fabs(joint.angle), 200) << "joint " << j << " frame " << frame;
          ASSERT_GE(joint.stretch, 0.25f) << "joint " << j << " frame " << frame;
          ASSERT_LE(joint.stretch, 1.25f) << "joint " << j << " frame " << frame;
        }
        float reach = chain[j] * 1.1f * rig.scale + 40;
        ASSERT_LE(std::hypot(joint.x - hips.x, joint.y - hips.y), reach) << "joint " << j << " frame " << frame;
      }
    }
    // The placements the poses ask for, a hop above and one step of a move past.
    EXPECT_GE(lowestY, -200 - 30);
    EXPECT_LE(highestY, 700 + 3);
  }
}

// ---- Strips of poses drawn through the SDL backend ----
// With QUOBLY_RIG_PICTURES=1 each girl's strip is also written to docs/rig/ for a look by eye.

namespace {

struct StripPose {
  int pose;
  int frames;  // into the entry: 30 shows set A arrived, 90 set B
};

// A few poses of each girl's own sequences, and her ending.
const std::vector<StripPose> StripPoses[3] = {
    {{11, 30}, {13, 30}, {16, 30}, {21, 90}, {23, 30}, {26, 30}},
    {{12, 30}, {15, 30}, {19, 30}, {25, 90}, {14, 30}, {27, 30}},
    {{20, 30}, {24, 30}, {22, 30}, {18, 90}, {17, 30}, {28, 30}},
};

class RigPoseStripTest : public RigPictureTest {
 protected:
  void SetUp() override {
    RigPictureTest::SetUp();
    platform::SeedRandom(3);
  }
};

}  // namespace

TEST_F(RigPoseStripTest, EachGirlReadsAsOneBodyInEveryPose) {
  ASSERT_TRUE(platform::FindEmbeddedFile("images/girl1/HeadLeft.png")) << "the girl pictures are not embedded";
  for (int girl = 0; girl < 3; ++girl) {
    // Each cell spans the figure's width and a margin; the strip puts them side by side.
    FigureStrip cells;
    cells.margin = 24;
    for (const StripPose& strip : StripPoses[girl]) {
      SCOPED_TRACE("girl " + std::to_string(girl) + " pose " + std::to_string(strip.pose));
      shell.selectedGirl = girl;
      LoadGirlImages(girl, 2);
      girlRig.sequencePoses[0] = strip.pose;
      girlRig.sequenceDurations[0] = 240;
      girlRig.sequencePoses[1] = -1;
      girlRig.sequenceDurations[1] = -1;
      girlRig.sequenceIndex = -1;
      girlRig.sequenceTimer = 0;
      for (int frame = 0; frame < strip.frames; ++frame) girlRig.Animate();
      // The whole figure, smaller than in play and in the same place in every cell, so that the feet show.
      girlRig.x = 492;
      girlRig.y = girlRig.baseY = -150;
      girlRig.scale = 0.7f;
      girlRig.ComputeJoints(girl);
      ClearToBackdrop();
      girlRig.Draw();
      std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
      ASSERT_EQ(rgba.size(), static_cast<size_t>(ScreenWidth) * ScreenHeight * 4);
      EXPECT_GT(ConnectedShare(rgba, ScreenWidth, ScreenHeight, 512, 370), 0.995);
      cells.Add(rgba);
    }
    WriteRigPicture("poses_girl" + std::to_string(girl) + ".png", cells.Width(), ScreenHeight, cells.Joined());
  }
}
