/*
 * Holds fixed pose and face tables and the GirlRig methods that apply them by row index. Each Pose
 * method checks its index, then asks TweenJoint to move each joint it owns toward the row's angle
 * and stretch. TweenJoint does not move the joint itself. It only writes a target and a step into
 * the rig's angleTargets and angleSteps, which other rig code then advances. SetFace copies its
 * row into the rig at once, with no tween. An index outside its table makes any of these methods
 * return without changing anything.
 */
#include <array>

#include "rig/girl_rig.h"

namespace {

// One row for one arm: an angle and a stretch each for shoulder, arm and hand, plus the hand
// picture to show.
struct ArmPreset {
  float shoulderAngle, shoulderStretch, armAngle, armStretch, handAngle, handStretch;
  // Copied straight into the rig's hand frame, so the hand picture switches at once while the
  // joints are still moving.
  int handCell;
};

// clang-format off
constexpr std::array<ArmPreset, 20> LeftArmPresets{{
    //  shoulder      arm             hand       cell
    {   0, 1,         0, 1,         0, 1,       1},  // 0
    {  10, 1,         0, 1,         0, 1,       1},  // 1
    { -10, 1,       -20, 1,         0, 1,       1},  // 2
    {  40, 1,      -120, 0.3f,      0, 1,       1},  // 3
    {   0, 1,       170, 1,         0, 1,       0},  // 4
    {  90, 1,       170, 1,         0, 1,       0},  // 5
    {  90, 1,         0, 1,         0, 1,       2},  // 6
    {  90, 1,         0, 1,       -90, 1,       2},  // 7
    {  90, 1,         0, 1,         0, 1,       0},  // 8
    {  20, 0.6f,      0, 0.6f,      0, 1,       0},  // 9
    {  20, 1,      -155, 1.05f,     0, 1,       3},  // 10
    {   0, 1,       -50, 1,         0, 1,       3},  // 11
    {  20, 1,      -185, 1,         0, 1,       0},  // 12
    {  20, 1,      -170, 1,         0, 1,       0},  // 13
    {  70, 1,      -150, 1.05f,   -20, 1,       3},  // 14
    {   0, 1,      -120, 1,       -20, 1,       1},  // 15
    { -10, 1,       -15, 1,       -20, 1,       3},  // 16
    {  45, 1,      -150, 0.5f,      0, 1,       1},  // 17
    {  90, 1,      -175, 1,         0, 1,       1},  // 18
    {   0, 1,       -90, 0.5f,      0, 1,       1},  // 19
}};

// Most rows flip the signs of the left table's angles, but not all: row 9 has different stretches
// and a different cell.
constexpr std::array<ArmPreset, 20> RightArmPresets{{
    //  shoulder      arm             hand       cell
    {   0, 1,         0, 1,         0, 1,       1},  // 0
    { -10, 1,         0, 1,         0, 1,       1},  // 1
    {  10, 1,        20, 1,         0, 1,       1},  // 2
    { -40, 1,       120, 0.3f,      0, 1,       1},  // 3
    {   0, 1,      -170, 1,         0, 1,       0},  // 4
    { -90, 1,      -170, 1,         0, 1,       0},  // 5
    { -90, 1,         0, 1,         0, 1,       2},  // 6
    { -90, 1,         0, 1,        90, 1,       2},  // 7
    { -90, 1,         0, 1,         0, 1,       0},  // 8
    { -20, 0.5f,      0, 0.5f,      0, 1,       3},  // 9
    { -20, 1,       155, 1.05f,     0, 1,       3},  // 10
    {   0, 1,        50, 1,         0, 1,       3},  // 11
    { -20, 1,       185, 1,         0, 1,       0},  // 12
    { -20, 1,       170, 1,         0, 1,       0},  // 13
    { -70, 1,       150, 1.05f,    20, 1,       3},  // 14
    {   0, 1,       120, 1,        20, 1,       1},  // 15
    {  10, 1,        15, 1,        20, 1,       3},  // 16
    { -45, 1,       150, 0.5f,      0, 1,       1},  // 17
    { -90, 1,       175, 1,         0, 1,       1},  // 18
    {   0, 1,        90, 0.5f,      0, 1,       1},  // 19
}};

// One row holds both legs; the left leg operation reads the first four columns, the right leg the last four.
struct LegPreset {
  // In every row the right angles are the left ones with the sign flipped, so the two legs stay
  // mirrored when both get the same preset.
  float leftThighAngle, leftThighStretch, leftLegAngle, leftLegStretch;
  float rightThighAngle, rightThighStretch, rightLegAngle, rightLegStretch;
};

constexpr std::array<LegPreset, 6> LegPresets{{
    //  left thigh   left leg      right thigh   right leg
    {   0, 1,        0, 1,          0, 1,        0, 1},     // 0
    {  10, 1,        0, 1,        -10, 1,        0, 1},     // 1
    {  15, 1.1f,     0, 1,        -15, 1.1f,     0, 1},     // 2
    {  10, 1,        0, 0.3f,     -10, 1,        0, 0.3f},  // 3
    {  15, 1.1f,     0, 0.5f,     -15, 1.1f,     0, 0.5f},  // 4
    {  -5, 1,        0, 1,          5, 1,        0, 1},     // 5
}};

//                                         preset:  0    1      2     3      4     5      6     7    8    9   10
constexpr std::array<float, 11> HeadAngles    {{    0,  -10,    10,   -30,    30,   30,   -30,  -10,  10, -30, 30}};
// Must have as many entries as HeadAngles, because PoseHead checks the index against HeadAngles
// only. Presets 7 to 10 reuse the angles of 1 to 4 with no stretch.
constexpr std::array<float, 11> HeadStretches {{    1, 0.91f, 1.1f, 0.83f, 1.2f, 0.83f, 1.2f,   1,   1,   1,  1}};

struct BodyPreset {
  float upperBodyAngle, upperBodyStretch, hipsAngle, hipsStretch;
};

constexpr std::array<BodyPreset, 7> BodyPresets{{
    //  upper body    hips
    {   0, 1,         0, 1},      // 0
    {  10, 1.1f,      0, 1},      // 1
    { -10, 0.91f,     0, 1},      // 2
    {  15, 0.91f,    10, 0.96f},  // 3
    { -15, 1.1f,     10, 1.05f},  // 4
    { -15, 0.91f,    10, 0.96f},  // 5
    {  15, 1.1f,    -10, 1.05f},  // 6
}};

// One face; SetFace copies it into the rig at once, so unlike the poses it takes no frame count.
struct Expression {
  int eyeMode, blinkTimer, mouthFrame, headFrame;
  // Pixel offsets of the pupils; going by the table's notes, negative x is toward the screen's
  // left and negative y is up.
  float leftPupilX, leftPupilY, rightPupilX, rightPupilY;
};

constexpr std::array<Expression, 14> Expressions{{
    // eyes timer mouth head   left pupil   right pupil
    {  0,    0,    1,    0,     0,  0,       0,  0},  // 0  eyes front, mouth closed
    {  0,    0,    1,    0,    -5,  0,      -3,  0},  // 1  glance to the screen's left
    {  1,   20,    2,    0,     0,  0,       0,  0},  // 2  wink, mouth wide open
    {  1,   20,    2,    1,     0,  0,       0,  0},  // 3  wink, mouth wide open, blushing
    {  1,   20,    2,    1,    -5,  0,      -3,  0},  // 4  wink and glance left, blushing
    {  2,   60,    1,    0,     0,  0,       0,  0},  // 5  eyes closed, mouth closed
    {  2,   60,    0,    1,     0,  0,       0,  0},  // 6  eyes closed, mouth open, blushing
    {  0,   20,    3,    1,     3, -4,       5, -4},  // 7  look up to the right, blushing, a blink soon
    {  0,   20,    3,    1,     4,  3,      -4,  3},  // 8  pupils down and inward, blushing, a blink soon
    {  3,   20,    3,    1,     0,  0,       0,  0},  // 9  eyes closed (second shape), blushing
    {  0,    0,    2,    0,     0,  0,       0,  0},  // 10 mouth wide open
    {  0,    0,    1,    1,     0, -6,       0, -6},  // 11 look up, blushing
    {  0,    0,    3,    1,     0,  3,       0,  3},  // 12 look down, blushing
    {  0,    0,    1,    0,     3,  0,       5,  0},  // 13 glance to the screen's right
}};
// clang-format on

// Presets beyond a table are never asked for; they leave the rig alone.
template <typename Table>
bool InTable(const Table& table, int preset) {
  // The size is cast to int so the test stays a signed comparison. For a 20-row table, -1 and 20
  // both fail.
  return preset >= 0 && preset < static_cast<int>(table.size());
}

}  // namespace

// Sends one joint toward an angle and a stretch over the given frames, starting from where it stands now.
static void TweenJoint(GirlRig& rig, int joint, float angle, float stretch, float frames) {
  // The joint's tween slot holds the angle, and the next slot holds the stretch.
  int tween = TweenOfJoint(joint);
  rig.angleTargets[tween] = angle;
  // The step is the remaining distance split over the frames. For example, a joint at angle 0
  // heading to -120 over 10 frames gets a step of -12. The step is measured from where the joint
  // stands now, so a pose that cuts into a running tween carries on from the joint's current
  // value.
  rig.angleSteps[tween] = (angle - rig.joints[joint].angle) / frames;
  rig.angleTargets[tween + 1] = stretch;
  // The stretch works the same way: from 1 to 0.3 over 10 frames gives a step of -0.07.
  rig.angleSteps[tween + 1] = (stretch - rig.joints[joint].stretch) / frames;
}

void GirlRig::PoseLeftArm(int preset, float frames) {
  if (!InTable(LeftArmPresets, preset)) return;
  const ArmPreset& p = LeftArmPresets[preset];
  // Shoulder, arm and hand all get the same frame count, so they arrive together.
  TweenJoint(*this, JointLeftShoulder, p.shoulderAngle, p.shoulderStretch, frames);
  TweenJoint(*this, JointLeftArm, p.armAngle, p.armStretch, frames);
  TweenJoint(*this, JointLeftHand, p.handAngle, p.handStretch, frames);
  leftHandFrame = p.handCell;
}

void GirlRig::PoseRightArm(int preset, float frames) {
  if (!InTable(RightArmPresets, preset)) return;
  const ArmPreset& p = RightArmPresets[preset];
  TweenJoint(*this, JointRightShoulder, p.shoulderAngle, p.shoulderStretch, frames);
  TweenJoint(*this, JointRightArm, p.armAngle, p.armStretch, frames);
  TweenJoint(*this, JointRightHand, p.handAngle, p.handStretch, frames);
  rightHandFrame = p.handCell;
}

// Reads only the left half of the shared leg row. Pairing PoseLeftLeg and PoseRightLeg with the
// same index gives the mirrored stance shown in the table.
void GirlRig::PoseLeftLeg(int preset, float frames) {
  if (!InTable(LegPresets, preset)) return;
  const LegPreset& p = LegPresets[preset];
  TweenJoint(*this, JointLeftThigh, p.leftThighAngle, p.leftThighStretch, frames);
  TweenJoint(*this, JointLeftLeg, p.leftLegAngle, p.leftLegStretch, frames);
}

void GirlRig::PoseRightLeg(int preset, float frames) {
  if (!InTable(LegPresets, preset)) return;
  const LegPreset& p = LegPresets[preset];
  TweenJoint(*this, JointRightThigh, p.rightThighAngle, p.rightThighStretch, frames);
  TweenJoint(*this, JointRightLeg, p.rightLegAngle, p.rightLegStretch, frames);
}

void GirlRig::PoseHead(int preset, float frames) {
  if (!InTable(HeadAngles, preset)) return;
  // The head has one joint, so angle and stretch come from two parallel arrays instead of a struct
  // row.
  TweenJoint(*this, JointHead, HeadAngles[preset], HeadStretches[preset], frames);
}

void GirlRig::PoseBody(int preset, float frames) {
  if (!InTable(BodyPresets, preset)) return;
  const BodyPreset& p = BodyPresets[preset];
  // The upper body and the hips tween together over the same frames.
  TweenJoint(*this, JointUpperBody, p.upperBodyAngle, p.upperBodyStretch, frames);
  TweenJoint(*this, JointHips, p.hipsAngle, p.hipsStretch, frames);
}

void GirlRig::SetFace(int expression) {
  if (!InTable(Expressions, expression)) return;
  const Expression& e = Expressions[expression];
  eyeMode = e.eyeMode;
  // This overwrites any running blink countdown with the row's value. Rows with 0 set no
  // countdown.
  blinkTimer = e.blinkTimer;
  mouthFrame = e.mouthFrame;
  headFrame = e.headFrame;
  // The order here is both x values, then both y values, which differs from the table's column
  // order of left x, left y, right x, right y.
  pupilTargets = {e.leftPupilX, e.rightPupilX, e.leftPupilY, e.rightPupilY};
}
