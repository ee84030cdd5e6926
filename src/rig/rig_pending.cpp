#include "rig/girl_rig.h"

// Placeholders until the pose sequences, limb presets and expressions land.
void GirlRig::StartSequence(int) {}
void GirlRig::ApplyPose(int) {}
void GirlRig::SetFace(int) {}
void GirlRig::PoseLeftArm(int, float) {}
void GirlRig::PoseRightArm(int, float) {}
void GirlRig::PoseLeftLeg(int, float) {}
void GirlRig::PoseRightLeg(int, float) {}
void GirlRig::PoseHead(int, float) {}
void GirlRig::PoseBody(int, float) {}
