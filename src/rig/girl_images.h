#pragma once
#include <array>

#include "platform/image.h"
#include "rig/rig_parts.h"

// The part pictures of the girl being shown, in the rig's slot order; empty while no screen shows her.
extern std::array<platform::Image, RigSlotCount> girlPartImages;

// Loads girl 0..2's set for a stage 1..11 (its costume level), hands it to girlRig and resets the rig.
void LoadGirlImages(int girl, int stage);
// Lets the set go; the rig keeps drawing its own references until the next load.
void FreeGirlImages();
