// The SDL backend's input: keys mapped to the game's codes, the button, focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "sdl_test_support.h"

using namespace platform;

namespace {

class SdlInputTest : public SdlTest {
 protected:
  static void Key(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }
  static void Button(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    SDL_PushEvent(&event);
  }
  static void Window(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&event);
  }
};

}  // namespace

TEST_F(SdlInputTest, KeysArriveUnderTheGamesCodes) {
  struct Case {
    SDL_Keycode key;
    int code;
  } cases[] = {{SDLK_ESCAPE, KeyEscape},
               {SDLK_SPACE, KeySpace},
               {SDLK_BACKSPACE, KeyBackspace},
               {SDLK_RETURN, KeyEnter},
               {SDLK_KP_ENTER, KeyEnter},
               {SDLK_a, 65},
               {SDLK_m, 77},
               {SDLK_z, 90}};
  for (const Case& c : cases) {
    Key(c.key, true);
    EXPECT_EQ(IsKeyHeld(c.code), 1) << c.code;
    Key(c.key, false);
    EXPECT_EQ(IsKeyHeld(c.code), 0) << c.code;
  }
  Key(SDLK_1, true);
  for (int code = 0; code < 256; ++code) EXPECT_EQ(IsKeyHeld(code), 0) << code;
  EXPECT_EQ(IsKeyHeld(-1), 0);
  EXPECT_EQ(IsKeyHeld(1000), 0);
}

TEST_F(SdlInputTest, OnlyTheLeftButtonCounts) {
  Button(SDL_BUTTON_RIGHT, true);
  EXPECT_EQ(IsMouseButtonHeld(LeftMouseButton), 0);
  Button(SDL_BUTTON_LEFT, true);
  EXPECT_EQ(IsMouseButtonHeld(LeftMouseButton), 1);
  EXPECT_EQ(IsMouseButtonHeld(2), 0);
  Button(SDL_BUTTON_LEFT, false);
  EXPECT_EQ(IsMouseButtonHeld(LeftMouseButton), 0);
}

TEST_F(SdlInputTest, LosingAndRegainingTheFocusReleasesEverything) {
  Key(SDLK_SPACE, true);
  Button(SDL_BUTTON_LEFT, true);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(IsApplicationInactive(), 1);
  EXPECT_EQ(IsKeyHeld(KeySpace), 0);
  EXPECT_EQ(IsMouseButtonHeld(LeftMouseButton), 0);
  Key(SDLK_a, true);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(IsApplicationInactive(), 0);
  EXPECT_EQ(IsKeyHeld(65), 0);
}

TEST_F(SdlInputTest, ClosingTheWindowAsksToQuitLikeEscape) {
  EXPECT_EQ(IsKeyHeld(KeyEscape), 0);
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  EXPECT_EQ(IsKeyHeld(KeyEscape), 1);
}

TEST_F(SdlInputTest, TheMouseIsReadInLogicalPixels) {
  SDL_WarpMouseInWindow(static_cast<SDL_Window*>(sdl::DisplayWindow()), 300, 200);
  EXPECT_EQ(ReadMouseX(), 300);
  EXPECT_EQ(ReadMouseY(), 200);
}
