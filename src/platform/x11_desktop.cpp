// Kept apart from the rest of the display: Xlib's headers define names such as None and Status.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/platform_state.h"

namespace platform::detail {

// An X desktop without a window manager ignores the request for full screen: the window keeps its
// first size and place while SDL takes it for the whole desktop, so the picture was cut and the
// pointer missed. With nobody else to place windows, the game makes it cover the desktop itself.
bool CoverTheDesktopWithoutAManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // A window manager is the one client that redirects the requests of the root window's children.
  XWindowAttributes root;
  if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root)) return false;
  if (root.all_event_masks & SubstructureRedirectMask) return false;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return false;
  XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                    static_cast<unsigned>(bounds.h));
  // Whatever the server said of the window in its first place is read now, not taken for news later.
  XSync(display, False);
  SDL_PumpEvents();
  return true;
#else
  (void)window;
  return false;
#endif
}

}  // namespace platform::detail
