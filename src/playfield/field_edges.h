#pragma once

// The playfield in its own coordinates: x from the left wall at 0 to the right wall at FieldWidth,
// y from the top edge at 0 down to the bottom edge at FieldHeight.
constexpr int FieldWidth = 600;
constexpr int FieldHeight = 650;
