#pragma once

// The rig's data: its joints, its part-image slots, the offset and pivot pairs the slots share, and
// the plain types they are kept in.

// Joints of the rig. Left and right are the viewer's: left lies at the smaller x.
constexpr int JointHips = 0;
constexpr int JointUpperBody = 1;
constexpr int JointHead = 2;
constexpr int JointLeftShoulder = 3;
constexpr int JointRightShoulder = 4;
constexpr int JointLeftArm = 5;
constexpr int JointRightArm = 6;
constexpr int JointLeftHand = 7;
constexpr int JointRightHand = 8;
constexpr int JointLeftThigh = 9;
constexpr int JointRightThigh = 10;
constexpr int JointLeftLeg = 11;
constexpr int JointRightLeg = 12;
constexpr int JointLeftChest = 13;
constexpr int JointRightChest = 14;
constexpr int RigJointCount = 15;

// The 37 part-image slots, in loading order. Four parts keep the Japanese words of their image files:
// Mayu the eyebrows, Momo the thighs, Mune the chest piece (a bow or badge on the chest joints) and
// Munep the small detail drawn over it (a button or a glint).
constexpr int SlotHeadLeft = 0;
constexpr int SlotHeadRight = 1;
constexpr int SlotFHairLeft = 2;
constexpr int SlotFHairRight = 3;
constexpr int SlotBHairLeft = 4;
constexpr int SlotBHairRight = 5;
constexpr int SlotMayuLeft = 6;
constexpr int SlotMayuRight = 7;
constexpr int SlotEyeLeft = 8;
constexpr int SlotEyeRight = 9;
constexpr int SlotEyeBlackLeft = 10;
constexpr int SlotEyeBlackRight = 11;
constexpr int SlotEyeWhiteLeft = 12;
constexpr int SlotEyeWhiteRight = 13;
constexpr int SlotNose = 14;
constexpr int SlotMouthLeft = 15;
constexpr int SlotMouthRight = 16;
constexpr int SlotUpbodyLeft = 17;
constexpr int SlotUpbodyRight = 18;
constexpr int SlotShoulderLeft = 19;
constexpr int SlotShoulderRight = 20;
constexpr int SlotArmLeft = 21;
constexpr int SlotArmRight = 22;
constexpr int SlotHandLeft = 23;
constexpr int SlotHandRight = 24;
constexpr int SlotLowbodyLeft = 25;
constexpr int SlotLowbodyRight = 26;
constexpr int SlotMomoLeft = 27;
constexpr int SlotMomoRight = 28;
constexpr int SlotLegLeft = 29;
constexpr int SlotLegRight = 30;
constexpr int SlotFootLeft = 31;
constexpr int SlotFootRight = 32;
constexpr int SlotMuneLeft = 33;
constexpr int SlotMuneRight = 34;
constexpr int SlotMunepLeft = 35;
constexpr int SlotMunepRight = 36;
constexpr int RigSlotCount = 37;

// Offset and pivot pairs follow the slots, except that the eye whites share their eye's pair.
constexpr int RigPairCount = 35;
constexpr int PairOfSlot(int slot) {
  if (slot == SlotEyeWhiteLeft) return SlotEyeLeft;
  if (slot == SlotEyeWhiteRight) return SlotEyeRight;
  return slot < SlotEyeWhiteLeft ? slot : slot - 2;
}
constexpr int PairEyeBlackLeft = PairOfSlot(SlotEyeBlackLeft);
constexpr int PairEyeBlackRight = PairOfSlot(SlotEyeBlackRight);
constexpr int PairMuneLeft = PairOfSlot(SlotMuneLeft);
constexpr int PairMuneRight = PairOfSlot(SlotMuneRight);
constexpr int PairMunepLeft = PairOfSlot(SlotMunepLeft);
constexpr int PairMunepRight = PairOfSlot(SlotMunepRight);

struct RigJoint {
  float x = 0;
  float y = 0;
  float angle = 0;
  float stretch = 0;  // length factor of the part hanging here, 1 = full
};

// Whole pixels for every part but the two pupils, which drift by fractions.
struct RigOffset {
  float x = 0;
  float y = 0;
};

struct RigPivot {
  int x = 0;
  int y = 0;
};
