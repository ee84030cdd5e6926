#include "platform/input.h"

#include <SDL.h>

#include <algorithm>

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
  s.mouseButton = false;
}

}  // namespace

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
        if (vk >= 0) s.keys[static_cast<size_t>(vk)] = event.type == SDL_KEYDOWN ? 1 : 0;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) s.mouseButton = event.type == SDL_MOUSEBUTTONDOWN;
        break;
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
          default: break;
        }
        break;
      default: break;
    }
  }
  if (s.renderer) {
    int wx, wy;
    SDL_GetMouseState(&wx, &wy);
    float lx, ly;
    SDL_RenderWindowToLogical(s.renderer, wx, wy, &lx, &ly);
    s.mouseX = std::clamp(static_cast<int>(lx), 0, 1023);
    s.mouseY = std::clamp(static_cast<int>(ly), 0, 767);
  }
}

}  // namespace detail

using detail::State;

int IsKeyHeld(int virtualKey) {
  detail::PumpEvents();
  auto& s = State();
  // Closing the window asks to quit the same way Escape does.
  if (virtualKey == KeyEscape && s.quitRequested) return 1;
  if (virtualKey < 0 || virtualKey > 255) return 0;
  return s.keys[static_cast<size_t>(virtualKey)] ? 1 : 0;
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
  return button == LeftMouseButton && State().mouseButton ? 1 : 0;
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
  State().keys.fill(0);
  State().mouseButton = false;
}
}  // namespace headless

}  // namespace platform
