#include "platform/clock.h"

#include <time.h>

#include "platform/platform_state.h"
#include "platform/sdl_backend.h"

namespace platform {

int64_t ReadMilliseconds() {
  auto& s = detail::State();
  if (s.backend == Backend::Headless) return s.clock;
  if (s.heldClock) return *s.heldClock;
  // Counted from the system's start, not the program's, so a seed taken from
  // it at start-up differs from run to run.
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

namespace headless {
void SetClock(int64_t milliseconds) { detail::State().clock = milliseconds; }
}  // namespace headless

namespace sdl {
void HoldClockAt(int64_t milliseconds) { detail::State().heldClock = milliseconds; }
}  // namespace sdl

}  // namespace platform
