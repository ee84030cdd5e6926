#include "platform/random.h"

#include <functional>

#include "platform/headless.h"

namespace platform {
namespace {

// splitmix64: small, fast and the same on every machine, so a seed replays.
uint64_t randomState = 0x9E3779B97F4A7C15ull;
std::function<int(int, int)> randomScript;

uint64_t NextRandom() {
  uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void SeedRandom(int64_t seed) { randomState = static_cast<uint64_t>(seed); }

int RandomIntBetween(int a, int b) {
  if (randomScript) return randomScript(a, b);
  int64_t lo = a < b ? a : b;
  int64_t hi = a < b ? b : a;
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  // Rejection keeps the draw uniform for spans that do not divide 2^64.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t value;
  do {
    value = NextRandom();
  } while (value >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(value % span));
}

namespace headless {

void ScriptRandom(std::function<int(int a, int b)> source) { randomScript = std::move(source); }

}  // namespace headless
}  // namespace platform
