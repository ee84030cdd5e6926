/*
 * Defines the one shared rig and resets it for a girl: Setup clears the hop, offsets, joint angles
 * and face state, loads pivots, then ApplyPivots hands each slot's pivot to its image.
 */
#include "rig/girl_rig.h"

#include "rig/rig_pivots.h"
#include "shared_state/game_dimensions.h"

GirlRig girlRig;

void GirlRig::Setup(int girl) {
  hopVelocity = 0;
  for (RigOffset& offset : partOffsets) offset = RigOffset{};
  bool knownGirl = girl >= 0 && girl < GirlCount;
  for (int pair = 0; pair < RigPairCount; ++pair) {
    // A girl outside 0..2 keeps the old hair pivots and takes girl 0's others.
    if (IsHairPair(pair) && !knownGirl) continue;
    partPivots[pair] = PartPivot(pair, knownGirl ? girl : 0);
  }
  for (RigJoint& joint : joints) {
    joint.angle = 0;
    joint.stretch = 1;
  }
  rightHandFrame = 1;
  leftHandFrame = 1;
  eyeMode = 0;
  chestBounceLeft = 0;
  chestBounceRight = 0;
  ApplyPivots();
}

void GirlRig::ApplyPivots() {
  for (int slot = 0; slot < RigSlotCount; ++slot) {
    const RigPivot& pivot = partPivots[PairOfSlot(slot)];
    platform::SetImagePivot(partImages[slot], static_cast<float>(pivot.x), static_cast<float>(pivot.y));
  }
}
