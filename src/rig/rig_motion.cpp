#include "platform/degree_math.h"
#include "platform/random.h"
#include "rig/girl_rig.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shell_values.h"

using platform::TruncateToInt;

namespace {

// Adds the step and stops once the target is reached or passed; the value is not snapped onto it.
void Tween(float& value, float& step, float target) {
  value += step;
  if ((step < 0 && value <= target) || (step > 0 && value >= target)) step = 0;
}

// Drifts 0.2 pixel toward the target and stops exactly on it.
void Drift(float& offset, float target) {
  if (target < offset) {
    offset -= 0.2f;
    if (offset <= target) offset = target;
  } else if (target > offset) {
    offset += 0.2f;
    if (offset >= target) offset = target;
  }
}

int LeftEyeFrame(int mode, int t) {
  switch (mode) {
    case 0:
      if (t == 1 || t == 6) return 1;
      if (t == 2 || t == 5) return 2;
      if (t == 3 || t == 4) return 3;
      return 0;
    case 1:
      if (t == 1 || t == 19) return 1;
      if (t == 2 || t == 18) return 2;
      if (t >= 3 && t <= 17) return 4;
      return 0;
    case 2: return 3;
    default: return 4;
  }
}

int RightEyeFrame(int mode, int t) {
  switch (mode) {
    case 0: return LeftEyeFrame(0, t);
    case 1: return 0;
    case 2: return 3;
    default: return 4;
  }
}

// How strongly the chest parts follow the bounce, by girl and chest set.
struct BounceRow {
  float mune;
  float munep;   // 0: the detail parts keep their offsets
  float munepX;  // x of the detail parts, times scale, mirrored on the right; 0: unchanged
};

// clang-format off
constexpr BounceRow ChestBounces[GirlCount][2] = {
    //  outfit 0 or 1        outfit 2
    {{1.5f, 0, 0},          {3, 5, 0}},    // girl 0
    {{1,    0, 0},          {2, 4, 10}},   // girl 1
    {{1.5f, 0, 0},          {4, 7, 0}},    // girl 2
};
// clang-format on

}  // namespace

void GirlRig::Animate() {
  --sequenceTimer;
  if (sequenceTimer <= 0) {
    ++sequenceIndex;
    // A sequence without its closing marker would run off the arrays; start it over instead.
    if (sequenceIndex < 0 || sequenceIndex >= RigSequenceLength) sequenceIndex = 0;
    if (sequencePoses[sequenceIndex] == -1) sequenceIndex = 0;
    if (sequencePoses[sequenceIndex] == -2) {
      sequenceIndex = sequenceDurations[sequenceIndex];
      if (sequenceIndex < 0 || sequenceIndex >= RigSequenceLength) sequenceIndex = 0;
    }
    sequenceTimer = sequenceDurations[sequenceIndex];
  }

  UpdateHop();
  ApplyPose(sequencePoses[sequenceIndex]);

  Tween(x, xStep, xTarget);
  y += yStep;
  baseY += yStep;  // a hop keeps its ground line while the figure moves
  if ((yStep < 0 && y <= yTarget) || (yStep > 0 && y >= yTarget)) yStep = 0;
  Tween(scale, scaleStep, scaleTarget);

  for (int joint :
       {JointHead, JointUpperBody, JointHips, JointLeftShoulder, JointRightShoulder, JointLeftArm, JointRightArm,
        JointLeftHand, JointRightHand, JointLeftThigh, JointRightThigh, JointLeftLeg, JointRightLeg}) {
    int t = TweenOfJoint(joint);
    Tween(joints[joint].angle, angleSteps[t], angleTargets[t]);
    Tween(joints[joint].stretch, angleSteps[t + 1], angleTargets[t + 1]);
  }

  --blinkTimer;
  if (blinkTimer <= 0) {
    blinkTimer = platform::RandomIntBetween(200, 1) + 70;
    leftEyeFrame = 0;
    rightEyeFrame = 0;
    eyeMode = 0;
  } else if (eyeMode >= 0 && eyeMode <= 3) {
    leftEyeFrame = LeftEyeFrame(eyeMode, blinkTimer);
    rightEyeFrame = RightEyeFrame(eyeMode, blinkTimer);
  }

  Drift(partOffsets[PairEyeBlackLeft].x, pupilTargets[0]);
  Drift(partOffsets[PairEyeBlackLeft].y, pupilTargets[2]);
  Drift(partOffsets[PairEyeBlackRight].x, pupilTargets[1]);
  Drift(partOffsets[PairEyeBlackRight].y, pupilTargets[3]);
}

void GirlRig::MoveBody(float frames, float toX, float toY, float toScale) {
  // No pose moves over zero frames; treat it as one rather than divide by zero.
  if (frames == 0) frames = 1;
  xTarget = toX;
  yTarget = toY;
  scaleTarget = toScale;
  xStep = (xTarget - x) / frames;
  yStep = (yTarget - y) / frames;
  scaleStep = (scaleTarget - scale) / frames;
}

void GirlRig::StartHop(float value) { hopVelocity = -value * 3; }

void GirlRig::UpdateHop() {
  y += hopVelocity;
  if (y != baseY) {
    chestBounceLeft = -5 * hopVelocity;
    chestBounceRight = -5 * hopVelocity;
  }
  if (y == baseY && hopVelocity == 0) {
    chestBounceLeft += 0.3f;
    if (chestBounceLeft > 0) chestBounceLeft = 0;
    chestBounceRight += 0.3f;
    if (chestBounceRight > 0) chestBounceRight = 0;
  }
  if (y < baseY) {
    hopVelocity += 0.3f * scale;
  } else {
    y = baseY;
    hopVelocity = 0;
  }

  int girl = shell.selectedGirl;
  if (girl < 0 || girl >= GirlCount) return;
  const BounceRow& row = ChestBounces[girl][outfitVariant == 2 ? 1 : 0];
  partOffsets[PairMuneLeft].y = TruncateToInt(chestBounceLeft * row.mune * scale * 0.3f);
  partOffsets[PairMuneRight].y = TruncateToInt(chestBounceRight * row.mune * scale * 0.3f);
  if (row.munep != 0) {
    partOffsets[PairMunepLeft].y = TruncateToInt(chestBounceLeft * row.munep * scale * 0.3f);
    partOffsets[PairMunepRight].y = TruncateToInt(chestBounceRight * row.munep * scale * 0.3f);
  }
  if (row.munepX != 0) {
    partOffsets[PairMunepLeft].x = TruncateToInt(row.munepX * scale);
    partOffsets[PairMunepRight].x = TruncateToInt(-row.munepX * scale);
  }
}
