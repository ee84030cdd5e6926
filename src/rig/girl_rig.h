#pragma once
#include <array>

#include "platform/image.h"
#include "rig/rig_parts.h"

// angleTargets and angleSteps hold, per tweened joint, the angle at this index and the stretch after it.
constexpr int TweenHead = 0;
constexpr int TweenRightShoulder = 2;
constexpr int TweenLeftShoulder = 4;
constexpr int TweenLeftArm = 6;
constexpr int TweenRightArm = 8;
constexpr int TweenRightHand = 10;
constexpr int TweenLeftHand = 12;
constexpr int TweenUpperBody = 14;
constexpr int TweenHips = 16;
constexpr int TweenLeftThigh = 18;
constexpr int TweenRightThigh = 20;
constexpr int TweenLeftLeg = 22;
constexpr int TweenRightLeg = 24;
constexpr int RigTweenCount = 26;
// Index of a joint's angle tween (its stretch tween is the next one); joints 0 to 12 only.
constexpr int TweenOfJoint(int joint) {
  constexpr int table[13] = {TweenHips,       TweenUpperBody, TweenHead,     TweenLeftShoulder, TweenRightShoulder,
                             TweenLeftArm,    TweenRightArm,  TweenLeftHand, TweenRightHand,    TweenLeftThigh,
                             TweenRightThigh, TweenLeftLeg,   TweenRightLeg};
  return table[joint];
}

// Bone lengths, in this order.
constexpr int BoneHipsToUpperBody = 0;
constexpr int BoneUpperBodyToShoulder = 1;
constexpr int BoneUpperBodyToHead = 2;
constexpr int BoneShoulderToArm = 3;
constexpr int BoneArmToHand = 4;
constexpr int BoneHipsToThigh = 5;
constexpr int BoneThighToLeg = 6;
constexpr int BoneShoulderToChest = 7;
constexpr int RigBoneCount = 8;

constexpr int RigSequenceLength = 200;

// The girl behind the playfield and on the title, ending and name-entry screens.
class GirlRig {
 public:
  virtual ~GirlRig() = default;

  virtual void Setup(int girl);
  virtual void StartSequence(int sequenceId);
  virtual void ApplyPivots();
  virtual void ComputeJoints(int girl);
  virtual void Draw();
  virtual void Animate();
  virtual void ApplyPose(int poseId);
  virtual void MoveBody(float frames, float x, float y, float scale);
  virtual void SetFace(int expression);
  virtual void PoseLeftArm(int preset, float frames);
  virtual void PoseRightArm(int preset, float frames);
  virtual void PoseLeftLeg(int preset, float frames);
  virtual void PoseRightLeg(int preset, float frames);
  virtual void PoseHead(int preset, float frames);
  virtual void PoseBody(int preset, float frames);
  virtual void StartHop(float value);
  virtual void UpdateHop();

  // Placement of the whole figure; the hips joint stands at (x, y + 500).
  float x = 0;
  float y = 0;
  float scale = 0;
  float baseY = 0;  // ground line of the hop
  float xStep = 0;
  float yStep = 0;
  float scaleStep = 0;
  float xTarget = 0;
  float yTarget = 0;
  float scaleTarget = 0;
  float hopVelocity = 0;  // pixels per frame, negative upward

  std::array<RigOffset, RigPairCount> partOffsets{};
  std::array<RigPivot, RigPairCount> partPivots{};
  std::array<RigJoint, RigJointCount> joints{};
  std::array<int, RigBoneCount> boneLengths{};

  // Angle tweens, indexed by the Tween constants.
  std::array<float, RigTweenCount> angleTargets{};
  std::array<float, RigTweenCount> angleSteps{};

  // Face state.
  int headFrame = 0;                    // 0 plain, 1 blushing
  std::array<float, 4> pupilTargets{};  // left x, right x, left y, right y
  int rightHandFrame = 0;
  int leftHandFrame = 0;
  int eyeMode = 0;  // 0 blinking, 1 left wink, 2 both closed, 3 both on the second closed shape

  // Chest bounce: vertical lag of the left and right chest parts.
  float chestBounceLeft = 0;
  float chestBounceRight = 0;

  int outfitVariant = 0;  // which chest set is loaded: 0, 1 or 2

  std::array<platform::Image, RigSlotCount> partImages{};

  // Pose sequence.
  int sequenceIndex = 0;
  int sequenceTimer = 0;
  std::array<int, RigSequenceLength> sequencePoses{};
  std::array<int, RigSequenceLength> sequenceDurations{};

  // Face frames.
  int leftEyeFrame = 0;  // 0 open, 1 and 2 closing, 3 closed, 4 a second closed shape
  int blinkTimer = 0;    // frames until the next blink or the end of the eye mode
  int rightEyeFrame = 0;
  int mouthFrame = 0;
};

extern GirlRig girlRig;
