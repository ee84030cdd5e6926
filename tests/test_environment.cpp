// The suite runs headless wherever it is started from (ctest, by hand, a debugger): SDL gets the
// dummy drivers and the frame drawn in memory ("software") unless the caller names others (the
// OpenGL pixel run).
#include <stdlib.h>

namespace {
const bool environmentSet = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  return true;
}();
}  // namespace
