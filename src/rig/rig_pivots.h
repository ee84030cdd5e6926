#pragma once
#include "rig/rig_parts.h"

// Pivot of a part image, in pixels from the top left of its frame, for girl 0, 1 or 2.
RigPivot PartPivot(int pair, int girl);
// The four hair pairs are the only pivots that differ between the girls.
bool IsHairPair(int pair);
