/*
 * Wraps the C maths library in single-precision helpers that work in degrees, converting to
 * radians on each call.
 */
#include "platform/degree_math.h"

#include <cmath>
#include <limits>

namespace platform {
namespace {
constexpr float DegToRad = 3.14159265358979323846f / 180.0f;
constexpr float RadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

float SineDeg(float degrees) { return std::sin(degrees * DegToRad); }
float CosineDeg(float degrees) { return std::cos(degrees * DegToRad); }
float ArcTanDeg(float ratio) { return std::atan(ratio) * RadToDeg; }
float SquareRoot(float value) { return std::sqrt(value); }
float FloorReal(float value) { return std::floor(value); }
float AbsReal(float value) { return std::fabs(value); }
// Zero, negative zero and NaN all give 0, since neither comparison holds.
float SignReal(float value) { return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f); }
float RealRemainder(float value, float divisor) { return std::fmod(value, divisor); }

int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // In float, 2147483647.0f rounds up to 2^31, so every value from 2^31 up saturates; NaN gives 0.
  if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace platform
