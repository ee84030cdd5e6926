// Limb presets and facial expressions: the targets and steps they set, and the tweens and eyes they start.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/random.h"
#include "rig/girl_rig.h"
#include "test_support.h"

namespace {

using PresetCall = void (GirlRig::*)(int, float);

struct JointTarget {
  int joint;
  float angle;
  float stretch;
  // From every angle at 10 and every stretch at 0.5 over 10 frames: (target - 10) / 10 and
  // (target - 0.5) / 10, worked out by hand.
  float angleStep;
  float stretchStep;
};

// A rig whose own pose sequence stays silent, so Animate only runs the tweens, the eyes and the pupils.
class QuietRig : public GirlRig {
 public:
  QuietRig() {
    for (RigJoint& joint : joints) joint.stretch = 1;
    scale = 1.5f;
    sequenceIndex = 0;
    sequenceTimer = 1000000;
    sequenceDurations[0] = 1000000;
  }
  void ApplyPose(int) override {}
};

class RigPresetsTest : public HeadlessTest {
 protected:
  QuietRig rig;
};

struct PresetGroup {
  const char* name;
  PresetCall call;
  int presetCount;
  std::vector<int> joints;
};

const std::vector<PresetGroup> Groups = {
    {"left arm", &GirlRig::PoseLeftArm, 20, {JointLeftShoulder, JointLeftArm, JointLeftHand}},
    {"right arm", &GirlRig::PoseRightArm, 20, {JointRightShoulder, JointRightArm, JointRightHand}},
    {"left leg", &GirlRig::PoseLeftLeg, 6, {JointLeftThigh, JointLeftLeg}},
    {"right leg", &GirlRig::PoseRightLeg, 6, {JointRightThigh, JointRightLeg}},
    {"head", &GirlRig::PoseHead, 11, {JointHead}},
    {"body", &GirlRig::PoseBody, 7, {JointUpperBody, JointHips}},
};

float Target(const GirlRig& rig, int joint) { return rig.angleTargets[TweenOfJoint(joint)]; }
float StretchTarget(const GirlRig& rig, int joint) { return rig.angleTargets[TweenOfJoint(joint) + 1]; }

}  // namespace

struct PresetCase {
  const char* name;
  PresetCall call;
  int preset;
  std::vector<JointTarget> targets;
  int handCell;  // -1: no hand in the group
};

// Rows with the irregular values: foreshortened arms, the one unmirrored arm preset, hand turns, near-reciprocal
// stretches.
// clang-format off
const std::vector<PresetCase> PresetCases = {
    {"left arm 3",   &GirlRig::PoseLeftArm,  3,  {{JointLeftShoulder, 40, 1, 3, 0.05f}, {JointLeftArm, -120, 0.3f, -13, -0.02f},
                                                  {JointLeftHand, 0, 1, -1, 0.05f}}, 1},
    {"left arm 9",   &GirlRig::PoseLeftArm,  9,  {{JointLeftShoulder, 20, 0.6f, 1, 0.01f}, {JointLeftArm, 0, 0.6f, -1, 0.01f},
                                                  {JointLeftHand, 0, 1, -1, 0.05f}}, 0},
    {"left arm 14",  &GirlRig::PoseLeftArm,  14, {{JointLeftShoulder, 70, 1, 6, 0.05f}, {JointLeftArm, -150, 1.05f, -16, 0.055f},
                                                  {JointLeftHand, -20, 1, -3, 0.05f}}, 3},
    {"left arm 7",   &GirlRig::PoseLeftArm,  7,  {{JointLeftShoulder, 90, 1, 8, 0.05f}, {JointLeftArm, 0, 1, -1, 0.05f},
                                                  {JointLeftHand, -90, 1, -10, 0.05f}}, 2},
    {"right arm 9",  &GirlRig::PoseRightArm, 9,  {{JointRightShoulder, -20, 0.5f, -3, 0}, {JointRightArm, 0, 0.5f, -1, 0},
                                                  {JointRightHand, 0, 1, -1, 0.05f}}, 3},
    {"right arm 12", &GirlRig::PoseRightArm, 12, {{JointRightShoulder, -20, 1, -3, 0.05f}, {JointRightArm, 185, 1, 17.5f, 0.05f},
                                                  {JointRightHand, 0, 1, -1, 0.05f}}, 0},
    {"right arm 16", &GirlRig::PoseRightArm, 16, {{JointRightShoulder, 10, 1, 0, 0.05f}, {JointRightArm, 15, 1, 0.5f, 0.05f},
                                                  {JointRightHand, 20, 1, 1, 0.05f}}, 3},
    {"left leg 4",   &GirlRig::PoseLeftLeg,  4,  {{JointLeftThigh, 15, 1.1f, 0.5f, 0.06f}, {JointLeftLeg, 0, 0.5f, -1, 0}}, -1},
    {"right leg 3",  &GirlRig::PoseRightLeg, 3,  {{JointRightThigh, -10, 1, -2, 0.05f}, {JointRightLeg, 0, 0.3f, -1, -0.02f}}, -1},
    {"right leg 5",  &GirlRig::PoseRightLeg, 5,  {{JointRightThigh, 5, 1, -0.5f, 0.05f}, {JointRightLeg, 0, 1, -1, 0.05f}}, -1},
    {"head 1",       &GirlRig::PoseHead,     1,  {{JointHead, -10, 0.91f, -2, 0.041f}}, -1},
    {"head 5",       &GirlRig::PoseHead,     5,  {{JointHead, 30, 0.83f, 2, 0.033f}}, -1},
    {"head 6",       &GirlRig::PoseHead,     6,  {{JointHead, -30, 1.2f, -4, 0.07f}}, -1},
    {"head 10",      &GirlRig::PoseHead,     10, {{JointHead, 30, 1, 2, 0.05f}}, -1},
    {"body 4",       &GirlRig::PoseBody,     4,  {{JointUpperBody, -15, 1.1f, -2.5f, 0.06f}, {JointHips, 10, 1.05f, 0, 0.055f}}, -1},
    {"body 6",       &GirlRig::PoseBody,     6,  {{JointUpperBody, 15, 1.1f, 0.5f, 0.06f}, {JointHips, -10, 1.05f, -2, 0.055f}}, -1},
};
// clang-format on

TEST_F(RigPresetsTest, PresetsSetTargetsAndStepsFromWhereTheJointsStand) {
  for (const PresetCase& c : PresetCases) {
    SCOPED_TRACE(c.name);
    QuietRig fresh;
    for (int j = 0; j < 13; ++j) {
      fresh.joints[j].angle = 10;
      fresh.joints[j].stretch = 0.5f;
    }
    fresh.leftHandFrame = fresh.rightHandFrame = 9;
    QuietRig before = fresh;
    (fresh.*c.call)(c.preset, 10);
    for (const JointTarget& t : c.targets) {
      int tween = TweenOfJoint(t.joint);
      EXPECT_EQ(fresh.angleTargets[tween], t.angle) << "joint " << t.joint;
      EXPECT_EQ(fresh.angleTargets[tween + 1], t.stretch) << "joint " << t.joint;
      EXPECT_FLOAT_EQ(fresh.angleSteps[tween], t.angleStep) << "joint " << t.joint;
      EXPECT_FLOAT_EQ(fresh.angleSteps[tween + 1], t.stretchStep) << "joint " << t.joint;
    }
    // Nothing moves until Animate, and only the group's own tweens change.
    for (int j = 0; j < 13; ++j) {
      EXPECT_EQ(fresh.joints[j].angle, before.joints[j].angle);
      bool inGroup = false;
      for (const JointTarget& t : c.targets) inGroup |= t.joint == j;
      if (inGroup) continue;
      EXPECT_EQ(Target(fresh, j), 0) << "joint " << j;
      EXPECT_EQ(fresh.angleSteps[TweenOfJoint(j)], 0) << "joint " << j;
    }
    bool left = c.call == &GirlRig::PoseLeftArm, right = c.call == &GirlRig::PoseRightArm;
    EXPECT_EQ(fresh.leftHandFrame, left ? c.handCell : 9);
    EXPECT_EQ(fresh.rightHandFrame, right ? c.handCell : 9);
  }
}

TEST_F(RigPresetsTest, RightSideMirrorsLeftSide) {
  for (int preset = 0; preset < 20; ++preset) {
    SCOPED_TRACE(preset);
    QuietRig leftRig, rightRig;
    leftRig.PoseLeftArm(preset, 30);
    rightRig.PoseRightArm(preset, 30);
    const int pairs[3][2] = {
        {JointLeftShoulder, JointRightShoulder}, {JointLeftArm, JointRightArm}, {JointLeftHand, JointRightHand}};
    for (const auto& pair : pairs) {
      EXPECT_EQ(Target(rightRig, pair[1]), -Target(leftRig, pair[0]));
      if (preset == 9 && pair[0] != JointLeftHand) {
        EXPECT_EQ(StretchTarget(leftRig, pair[0]), 0.6f);
        EXPECT_EQ(StretchTarget(rightRig, pair[1]), 0.5f);
      } else {
        EXPECT_EQ(StretchTarget(rightRig, pair[1]), StretchTarget(leftRig, pair[0]));
      }
    }
    if (preset == 9) {
      EXPECT_EQ(leftRig.leftHandFrame, 0);
      EXPECT_EQ(rightRig.rightHandFrame, 3);
    } else {
      EXPECT_EQ(rightRig.rightHandFrame, leftRig.leftHandFrame);
    }
  }
  for (int preset = 0; preset < 6; ++preset) {
    SCOPED_TRACE(preset);
    QuietRig legs;
    legs.PoseLeftLeg(preset, 30);
    legs.PoseRightLeg(preset, 30);
    EXPECT_EQ(Target(legs, JointRightThigh), -Target(legs, JointLeftThigh));
    EXPECT_EQ(Target(legs, JointRightLeg), -Target(legs, JointLeftLeg));
    EXPECT_EQ(StretchTarget(legs, JointRightThigh), StretchTarget(legs, JointLeftThigh));
    EXPECT_EQ(StretchTarget(legs, JointRightLeg), StretchTarget(legs, JointLeftLeg));
  }
}

// Every preset of every group, from the rest pose: the tween gets there in its 30 frames, stopping at most one
// step past, and keeps the stretches where the drawing can divide by them.
TEST_F(RigPresetsTest, EveryPresetArrivesInItsFrames) {
  for (const PresetGroup& group : Groups) {
    for (int preset = 0; preset < group.presetCount; ++preset) {
      SCOPED_TRACE(std::string(group.name) + " " + std::to_string(preset));
      QuietRig fresh;
      (fresh.*group.call)(preset, 30);
      std::vector<float> steps;
      for (int joint : group.joints) {
        steps.push_back(fresh.angleSteps[TweenOfJoint(joint)]);
        steps.push_back(fresh.angleSteps[TweenOfJoint(joint) + 1]);
        float stretch = StretchTarget(fresh, joint);
        EXPECT_GE(stretch, 0.3f);
        EXPECT_LE(stretch, 1.2f);
      }
      for (int frame = 0; frame < 31; ++frame) fresh.Animate();
      for (size_t i = 0; i < group.joints.size(); ++i) {
        int joint = group.joints[i];
        int tween = TweenOfJoint(joint);
        EXPECT_EQ(fresh.angleSteps[tween], 0);
        EXPECT_EQ(fresh.angleSteps[tween + 1], 0);
        EXPECT_NEAR(fresh.joints[joint].angle, Target(fresh, joint), std::fabs(steps[2 * i]) + 1e-3f);
        EXPECT_NEAR(fresh.joints[joint].stretch, StretchTarget(fresh, joint), std::fabs(steps[2 * i + 1]) + 1e-6f);
      }
    }
  }
}

TEST_F(RigPresetsTest, TweenTimingFollowsTheFrames) {
  // Already there: every step 0, nothing moves.
  rig.PoseLeftArm(0, 30);
  for (int t = TweenLeftShoulder; t < TweenLeftShoulder + 2; ++t) EXPECT_EQ(rig.angleSteps[t], 0);
  // One frame: the whole distance in one step.
  rig.PoseHead(4, 1);
  EXPECT_EQ(rig.angleSteps[TweenHead], 30);
  rig.Animate();
  EXPECT_EQ(rig.joints[JointHead].angle, 30);
  EXPECT_EQ(rig.joints[JointHead].stretch, 1.2f);
  EXPECT_EQ(rig.angleSteps[TweenHead], 0);
  // Thirty frames: the hand cell changes at once, the arm is still on its way after 29 frames.
  rig.PoseRightArm(5, 30);
  EXPECT_EQ(rig.rightHandFrame, 0);
  for (int frame = 0; frame < 29; ++frame) rig.Animate();
  EXPECT_GT(rig.joints[JointRightShoulder].angle, -90);
  EXPECT_LT(rig.joints[JointRightShoulder].angle, -80);
  EXPECT_NE(rig.angleSteps[TweenRightShoulder], 0);
}

TEST_F(RigPresetsTest, ARepeatedCallRestartsFromTheCurrentValue) {
  // Two presets swapped every 7 or 8 frames over 30-frame tweens: the arm swings between them without reaching
  // either.
  rig.PoseLeftArm(13, 1);
  rig.Animate();
  float lowest = 0, highest = -1000;
  for (int frame = 0; frame < 600; ++frame) {
    int inBlock = frame % 30;
    if (inBlock == 0 || inBlock == 15) rig.PoseLeftArm(12, 30);
    if (inBlock == 7 || inBlock == 22) rig.PoseLeftArm(13, 30);
    rig.Animate();
    float angle = rig.joints[JointLeftArm].angle;
    lowest = std::min(lowest, angle);
    highest = std::max(highest, angle);
    EXPECT_GT(angle, -185);
    EXPECT_LE(angle, -170);
  }
  EXPECT_LT(lowest, -172);
  EXPECT_LT(highest, -170);
}

TEST_F(RigPresetsTest, PresetsOutsideTheTablesChangeNothing) {
  QuietRig before = rig;
  rig.PoseLeftArm(20, 30);
  rig.PoseRightArm(-1, 30);
  rig.PoseLeftLeg(6, 30);
  rig.PoseRightLeg(6, 30);
  rig.PoseHead(11, 30);
  rig.PoseBody(7, 30);
  rig.SetFace(14);
  rig.SetFace(-1);
  EXPECT_EQ(rig.angleTargets, before.angleTargets);
  EXPECT_EQ(rig.angleSteps, before.angleSteps);
  EXPECT_EQ(rig.leftHandFrame, before.leftHandFrame);
  EXPECT_EQ(rig.rightHandFrame, before.rightHandFrame);
  EXPECT_EQ(rig.eyeMode, before.eyeMode);
  EXPECT_EQ(rig.blinkTimer, before.blinkTimer);
  EXPECT_EQ(rig.pupilTargets, before.pupilTargets);
}

struct FaceRow {
  int eyeMode, blinkTimer, mouthFrame, headFrame;
  float leftX, leftY, rightX, rightY;
};

// A few rows of the expression table: the wink, closed eyes, the soon blink and the gazes.
TEST_F(RigPresetsTest, ExpressionsSetTheirFaceFields) {
  struct Row {
    int expression;
    FaceRow face;
  };
  const Row rows[] = {
      {1, {0, 0, 1, 0, -5, 0, -3, 0}}, {2, {1, 20, 2, 0, 0, 0, 0, 0}}, {6, {2, 60, 0, 1, 0, 0, 0, 0}},
      {8, {0, 20, 3, 1, 4, 3, -4, 3}}, {9, {3, 20, 3, 1, 0, 0, 0, 0}}, {11, {0, 0, 1, 1, 0, -6, 0, -6}},
      {13, {0, 0, 1, 0, 3, 0, 5, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expression);
    rig.eyeMode = rig.blinkTimer = rig.mouthFrame = rig.headFrame = 9;
    rig.pupilTargets = {9, 9, 9, 9};
    rig.SetFace(row.expression);
    const FaceRow& r = row.face;
    EXPECT_EQ(rig.eyeMode, r.eyeMode);
    EXPECT_EQ(rig.blinkTimer, r.blinkTimer);
    EXPECT_EQ(rig.mouthFrame, r.mouthFrame);
    EXPECT_EQ(rig.headFrame, r.headFrame);
    EXPECT_EQ(rig.pupilTargets, (std::array<float, 4>{r.leftX, r.rightX, r.leftY, r.rightY}));
  }
}

namespace {
// Left and right eye cells on each frame after SetFace, the frame of the call first.
std::vector<std::pair<int, int>> EyesAfter(GirlRig& rig, int expression, int frames) {
  rig.SetFace(expression);
  std::vector<std::pair<int, int>> cells;
  for (int frame = 0; frame < frames; ++frame) {
    rig.Animate();
    cells.push_back({rig.leftEyeFrame, rig.rightEyeFrame});
  }
  return cells;
}
int CountLeft(const std::vector<std::pair<int, int>>& cells, int cell) {
  int n = 0;
  for (auto [left, right] : cells) n += left == cell;
  return n;
}
}  // namespace

TEST_F(RigPresetsTest, ExpressionsHoldTheEyesForTheirTime) {
  platform::SeedRandom(5);
  // A wink: the left eye closes over two frames, holds the second closed shape 15, opens over two; the right eye
  // stays open.
  auto wink = EyesAfter(rig, 2, 20);
  std::vector<int> left;
  for (auto [l, r] : wink) {
    left.push_back(l);
    EXPECT_EQ(r, 0);
  }
  std::vector<int> expected = {1, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 1, 0};
  EXPECT_EQ(left, expected);
  EXPECT_EQ(rig.eyeMode, 0);
  EXPECT_GE(rig.blinkTimer, 71);

  // Closed eyes for 59 frames, then open.
  auto closed = EyesAfter(rig, 5, 60);
  EXPECT_EQ(CountLeft(closed, 3), 59);
  EXPECT_EQ(closed[58], std::make_pair(3, 3));
  EXPECT_EQ(closed[59], std::make_pair(0, 0));

  // Both eyes on the second closed shape for 19 frames.
  auto second = EyesAfter(rig, 9, 20);
  EXPECT_EQ(CountLeft(second, 4), 19);
  EXPECT_EQ(second[18], std::make_pair(4, 4));

  // "A blink soon": open for 13 frames, then one blink over 6.
  auto soon = EyesAfter(rig, 7, 20);
  std::vector<int> blink;
  for (auto [l, r] : soon) {
    blink.push_back(l);
    EXPECT_EQ(r, l);
  }
  expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 2, 1, 0};
  EXPECT_EQ(blink, expected);

  // Expression 0 during closed eyes opens them on the frame of the call.
  EyesAfter(rig, 6, 10);
  EXPECT_EQ(rig.leftEyeFrame, 3);
  auto open = EyesAfter(rig, 0, 1);
  EXPECT_EQ(open[0], std::make_pair(0, 0));
  EXPECT_EQ(rig.eyeMode, 0);
}

TEST_F(RigPresetsTest, PupilsDriftToTheGaze) {
  rig.SetFace(1);  // left pupil to -5, right to -3
  for (int frame = 0; frame < 24; ++frame) rig.Animate();
  EXPECT_GT(rig.partOffsets[PairEyeBlackLeft].x, -5);
  EXPECT_EQ(rig.partOffsets[PairEyeBlackRight].x, -3);
  rig.Animate();
  rig.Animate();
  EXPECT_EQ(rig.partOffsets[PairEyeBlackLeft].x, -5);
  EXPECT_EQ(rig.partOffsets[PairEyeBlackLeft].y, 0);
  // The gaze stays until the next expression.
  for (int frame = 0; frame < 100; ++frame) rig.Animate();
  EXPECT_EQ(rig.partOffsets[PairEyeBlackLeft].x, -5);
}
