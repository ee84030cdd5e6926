/*
 * Turns each pass's scripted input into the SDL events a real window would deliver, pushed onto
 * SDL's queue, but only for what changed since the last pass, which `held` remembers.
 * ApplySdlScriptInput works in a fixed order: focus first, since a focus change clears everything
 * held, then the pointer warp, then the left button, then keys. ResetSdlScriptInput must run when
 * the platform starts afresh, or the first pass is compared against the last platform's state.
 */
#include "sdl_script_input.h"

#include <SDL.h>

#include <array>
#include <cmath>

#include "platform/input.h"
#include "platform/platform_state.h"
#include "platform/sdl_backend.h"

namespace {

// What the last applied pass left pressed; the defaults (focused, nothing held) are also what a
// reset and a focus change restore.
struct Held {
  bool focused = true;
  bool button = false;
  std::array<bool, 256> keys{};
};
Held held;

// Letters map in order from SDLK_a, so FirstLetterKey + 2 gives SDLK_a + 2; any code with no SDL
// key gives SDLK_UNKNOWN.
SDL_Keycode SdlKeyOf(int virtualKey) {
  switch (virtualKey) {
    case platform::KeyBackspace: return SDLK_BACKSPACE;
    case platform::KeyEnter: return SDLK_RETURN;
    case platform::KeyEscape: return SDLK_ESCAPE;
    case platform::KeySpace: return SDLK_SPACE;
    default: break;
  }
  if (virtualKey >= platform::FirstLetterKey && virtualKey <= platform::LastLetterKey)
    return SDLK_a + (virtualKey - platform::FirstLetterKey);
  return SDLK_UNKNOWN;
}

void Push(SDL_Event event) { SDL_PushEvent(&event); }

// The window pixel at the middle of a logical pixel, through the letterbox the picture is shown in:
// a desktop larger than the picture scales it and puts bars beside it.
void WarpToLogical(int x, int y) {
  auto* window = static_cast<SDL_Window*>(platform::sdl::DisplayWindow());
  if (!window) return;
  const auto& state = platform::detail::State();
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  auto box = platform::detail::LetterboxIn(width, height, state.logicalWidth, state.logicalHeight);
  // Maps a logical coordinate to the window pixel under its centre: in a box 1440 wide starting at
  // 240 for 1024 logical pixels, x 512 gives 240 + floor(512.5 * 1440 / 1024) = 960.
  auto place = [](int at, int start, int size, int logical) {
    return start + static_cast<int>(std::floor((at + 0.5) * size / logical));
  };
  SDL_WarpMouseInWindow(window, place(x, box.left, box.width, state.logicalWidth),
                        place(y, box.top, box.height, state.logicalHeight));
}

}  // namespace

void ResetSdlScriptInput() { held = Held{}; }

void ApplySdlScriptInput(const PassInput& in) {
  if (in.focused != held.focused) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = in.focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
    // A change of focus lets go of everything, as the window system does.
    held = Held{};
    held.focused = in.focused;
  }
  // With one axis given, the other stays where the game currently reads the pointer.
  if (in.mouseX || in.mouseY) {
    int x = in.mouseX.value_or(platform::ReadMouseX());
    int y = in.mouseY.value_or(platform::ReadMouseY());
    WarpToLogical(x, y);
  }
  if (in.button != held.button) {
    SDL_Event event{};
    event.type = in.button ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = in.button ? SDL_PRESSED : SDL_RELEASED;
    Push(event);
    held.button = in.button;
  }
  std::array<bool, 256> wanted{};
  // Codes outside 0 to 255 are dropped rather than indexing past the array.
  for (int key : in.keys)
    if (key >= 0 && key < 256) wanted[static_cast<size_t>(key)] = true;
  for (size_t key = 0; key < wanted.size(); ++key) {
    if (wanted[key] == held.keys[key]) continue;
    // Recorded even for keys with no SDL code, so such keys never push an event.
    held.keys[key] = wanted[key];
    SDL_Keycode code = SdlKeyOf(static_cast<int>(key));
    if (code == SDLK_UNKNOWN) continue;
    SDL_Event event{};
    event.type = wanted[key] ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = wanted[key] ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    Push(event);
  }
}
