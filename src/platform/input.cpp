#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/platform_state.h"

namespace platform {
namespace detail {
namespace {

int VirtualKeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return KeyEscape;
    case SDLK_SPACE: return KeySpace;
    case SDLK_BACKSPACE: return KeyBackspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyEnter;
    default: break;
  }
  if (key >= SDLK_a && key <= SDLK_z) return FirstLetterKey + static_cast<int>(key - SDLK_a);
  return -1;
}

void ReleaseEverything() {
  auto& s = State();
  s.keys.fill(0);
  s.keysPressedThisPass.fill(0);
  s.mouseButton = false;
  s.mousePressUnread = false;
  s.mouseReleaseUnread = false;
  s.mouseReadHeld = false;
}

// The pointer in window pixels: where SDL last saw it move, or, before any motion in the window as it
// now stands, where the system has it (SDL's place would be stale or the window's corner).
void PointerInWindow(SDL_Window* window, bool moved, int& x, int& y) {
  if (moved) {
    SDL_GetMouseState(&x, &y);
    return;
  }
  int windowX = 0, windowY = 0;
  SDL_GetGlobalMouseState(&x, &y);
  SDL_GetWindowPosition(window, &windowX, &windowY);
  x -= windowX;
  y -= windowY;
}

}  // namespace

void EndInputPass() { State().keysPressedThisPass.fill(0); }

void PumpEvents() {
  auto& s = State();
  if (s.backend != Backend::Sdl) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: s.quitRequested = true; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int vk = VirtualKeyOf(event.key.keysym.sym);
        if (vk < 0) break;
        bool down = event.type == SDL_KEYDOWN;
        // Escape ends the game however short the press: nothing after it (SDL on X11 reports a
        // window's focus some 200 ms late, and gaining it releases every key) may take it back.
        if (down && vk == KeyEscape) s.quitRequested = true;
        s.keys[static_cast<size_t>(vk)] = down ? 1 : 0;
        if (down) s.keysPressedThisPass[static_cast<size_t>(vk)] = 1;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        s.mouseButton = event.type == SDL_MOUSEBUTTONDOWN;
        (s.mouseButton ? s.mousePressUnread : s.mouseReleaseUnread) = true;
        break;
      case SDL_MOUSEMOTION: s.pointerMoved = true; break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            s.inactive = true;
            ReleaseEverything();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            s.inactive = false;
            ReleaseEverything();
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: s.pointerMoved = false; break;
          default: break;
        }
        break;
      default: break;
    }
  }
  if (s.window) {
    int wx, wy, ww, wh;
    PointerInWindow(s.window, s.pointerMoved, wx, wy);
    SDL_GetWindowSize(s.window, &ww, &wh);
    LogicalPoint p = WindowToLogical(wx, wy, ww, wh, s.logicalWidth, s.logicalHeight);
    s.mouseX = p.x;
    s.mouseY = p.y;
  }
}

LogicalPoint WindowToLogical(int wx, int wy, int windowWidth, int windowHeight, int logicalWidth, int logicalHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) return {0, 0};
  // Through the same letterbox the picture is drawn in.
  Letterbox box = LetterboxIn(windowWidth, windowHeight, logicalWidth, logicalHeight);
  auto map = [](int at, int start, int size, int logical) {
    double x = std::floor((at - start + 0.5) * logical / size);
    return std::clamp(static_cast<int>(x), 0, logical - 1);
  };
  return {map(wx, box.left, box.width, logicalWidth), map(wy, box.top, box.height, logicalHeight)};
}

Letterbox LetterboxIn(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight) {
  double scale =
      std::min(static_cast<double>(windowWidth) / logicalWidth, static_cast<double>(windowHeight) / logicalHeight);
  int width = std::min(windowWidth, static_cast<int>(std::floor(logicalWidth * scale)));
  int height = std::min(windowHeight, static_cast<int>(std::floor(logicalHeight * scale)));
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

}  // namespace detail

using detail::State;

int IsKeyHeld(int virtualKey) {
  detail::PumpEvents();
  auto& s = State();
  // Closing the window, or a signal to end, asks to quit the same way Escape does.
  if (virtualKey == KeyEscape && (s.quitRequested || detail::QuitSignalled())) return 1;
  if (virtualKey < 0 || virtualKey > 255) return 0;
  size_t key = static_cast<size_t>(virtualKey);
  return s.keys[key] || s.keysPressedThisPass[key] ? 1 : 0;
}

int ReadMouseX() {
  detail::PumpEvents();
  return State().mouseX;
}

int ReadMouseY() {
  detail::PumpEvents();
  return State().mouseY;
}

int IsMouseButtonHeld(int button) {
  detail::PumpEvents();
  auto& s = State();
  if (button != LeftMouseButton) return 0;
  if (s.mouseReadHeld && s.mouseReleaseUnread) {
    // Let go since the last read: this read sees it up, and a press after that waits for the next.
    s.mouseReleaseUnread = false;
    s.mouseReadHeld = false;
    return 0;
  }
  s.mouseReadHeld = s.mouseButton || s.mousePressUnread;
  s.mousePressUnread = false;
  s.mouseReleaseUnread = false;
  return s.mouseReadHeld ? 1 : 0;
}

int IsApplicationInactive() {
  detail::PumpEvents();
  return State().inactive ? 1 : 0;
}

namespace headless {
void SetMouse(int x, int y) {
  State().mouseX = std::clamp(x, 0, 1023);
  State().mouseY = std::clamp(y, 0, 767);
}
void SetMouseButton(int held) { State().mouseButton = held != 0; }
void SetKey(int virtualKey, int held) {
  if (virtualKey >= 0 && virtualKey <= 255) State().keys[static_cast<size_t>(virtualKey)] = held ? 1 : 0;
}
void SetInactive(int inactive) {
  State().inactive = inactive != 0;
  detail::ReleaseEverything();
}
}  // namespace headless

}  // namespace platform
