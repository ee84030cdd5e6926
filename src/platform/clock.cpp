#include "platform/clock.h"

#include <SDL.h>

#include "platform/platform_state.h"

namespace platform {

int64_t ReadMilliseconds() {
  auto& s = detail::State();
  if (s.backend == Backend::Headless) return s.clock;
  return static_cast<int64_t>(SDL_GetTicks64());
}

namespace headless {
void SetClock(int64_t milliseconds) { detail::State().clock = milliseconds; }
void AdvanceClock(int64_t milliseconds) { detail::State().clock += milliseconds; }
}  // namespace headless

}  // namespace platform
