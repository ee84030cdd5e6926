#include "rig/girl_rig.h"

void GirlRig::Animate() {}
void GirlRig::MoveBody(float, float, float, float) {}
void GirlRig::StartHop(float) {}
void GirlRig::UpdateHop() {}
