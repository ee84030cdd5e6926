#include "rig/girl_rig.h"

void GirlRig::ComputeJoints(int) {}
void GirlRig::Draw() {}
