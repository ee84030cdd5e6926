// The SDL backend's clock.
#include <gtest/gtest.h>
#include <time.h>

#include "platform/clock.h"
#include "platform/lifecycle.h"

namespace {

int64_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

// A seed taken at start-up must not be nearly the same in every run.
TEST(SdlClockTest, MillisecondsCountFromTheSystemsStartNotTheProgramsStart) {
  platform::StartPlatform(platform::Backend::Sdl);
  int64_t before = MonotonicMilliseconds();
  int64_t read = platform::ReadMilliseconds();
  int64_t after = MonotonicMilliseconds();
  platform::StopPlatform();
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
}
