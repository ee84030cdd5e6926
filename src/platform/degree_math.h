#pragma once

// Single-precision, degree-based maths: the playfield's numbers depend on it.
namespace platform {

float SineDeg(float degrees);
float CosineDeg(float degrees);
// Arc tangent of a ratio, in degrees, from -90 to 90.
float ArcTanDeg(float ratio);
float SquareRoot(float value);
float FloorReal(float value);
float AbsReal(float value);
float SignReal(float value);
// Remainder with the sign of the dividend.
float RealRemainder(float value, float divisor);
// Toward zero; out-of-range values saturate instead of being undefined.
int TruncateToInt(float value);

}  // namespace platform
