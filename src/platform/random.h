#pragma once
#include <cstdint>

namespace platform {

void SeedRandom(int64_t seed);
// Uniform, both ends included, bounds in either order.
int RandomIntBetween(int a, int b);

}  // namespace platform
