// The SDL backend's input: keys mapped to the game's codes, the button, focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "sdl_test_support.h"
#include "shell/input_state.h"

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
    PresentFrame(0);
    // Escape, once pressed, stays a request to quit.
    EXPECT_EQ(IsKeyHeld(c.code), c.code == KeyEscape ? 1 : 0) << c.code;
  }
  // A fresh start, for the quit that Escape asked for stays asked.
  TearDown();
  SetUp();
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

// SDL on X11 reports the focus a window gained some 200 ms after it came, so a tap of Escape in
// the window just focused can be followed by the focus event, which releases every key; and a tap
// pumped by a read in the middle of a pass is past that pass's own test for Escape.
TEST_F(SdlInputTest, AnEscapeTapStaysARequestToQuitWhateverComesBeforeTheNextRead) {
  const char* endings[] = {"FocusGained", "FocusLost", "Present"};
  for (const char* ending : endings) {
    StartPlatform(Backend::Sdl);
    ASSERT_EQ(OpenDisplay(1024, 768, 32, 60, 0), 1);
    Key(SDLK_ESCAPE, true);
    Key(SDLK_ESCAPE, false);
    PresentFrame(0);
    if (std::string(ending) == "FocusGained") Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    if (std::string(ending) == "FocusLost") Window(SDL_WINDOWEVENT_FOCUS_LOST);
    PresentFrame(0);
    EXPECT_EQ(IsKeyHeld(KeyEscape), 1) << ending;
  }
}

TEST_F(SdlInputTest, ATapBetweenTwoReadsIsHeldForThePassItFellIn) {
  struct Step {
    const char* events;  // d: key down, u: key up, p: the pass ends with a present
    int held;
  } steps[] = {
      {"du", 1},                       // tapped before the read
      {"p", 0},                        // and gone in the next pass
      {"d", 1},   {"p", 1}, {"p", 1},  // a held key stays held
      {"u", 0},                        // and is up as soon as it is released
      {"dup", 1},                      // tapped while a frame was drawn: seen in the next pass
      {"p", 0},
  };
  for (const Step& step : steps) {
    for (const char* e = step.events; *e; ++e) {
      if (*e == 'p')
        PresentFrame(0);
      else
        Key(SDLK_SPACE, *e == 'd');
    }
    EXPECT_EQ(IsKeyHeld(KeySpace), step.held) << step.events;
  }
}

TEST_F(SdlInputTest, AClickShorterThanAPassIsHeldByTheNextReadAndClicksOnce) {
  struct Step {
    const char* events;  // d: button down, u: button up, k: a key read mid-pass, p: the pass ends with a present
    int held, clicked;   // as the next pass's Poll finds them
  } steps[] = {
      {"du", 1, 1},                                  // tapped before the read
      {"p", 0, 0},                                   // and gone in the next pass
      {"d", 1, 1},    {"p", 1, 0},     {"p", 1, 0},  // a held button clicks once
      {"u", 0, 0},                                   // and is up as soon as it is released
      {"dup", 1, 1},                                 // tapped while a frame was drawn
      {"p", 0, 0},    {"pdukp", 1, 1},               // tapped after the read, seen by a key read
      {"p", 0, 0},    {"dudup", 1, 1},               // two taps in one pass are one click
      {"p", 0, 0},    {"dp", 1, 1},                  // let go and pressed again between two reads:
      {"udp", 0, 0},  {"p", 1, 1},                   // up in one pass, the new click in the next
      {"udup", 0, 0}, {"p", 1, 1},     {"p", 0, 0},  // the same with a tap
  };
  InputState state;
  for (const Step& step : steps) {
    for (const char* e = step.events; *e; ++e) {
      if (*e == 'p')
        PresentFrame(0);
      else if (*e == 'k')
        IsKeyHeld(KeySpace);
      else
        Button(SDL_BUTTON_LEFT, *e == 'd');
    }
    state.Poll();
    SCOPED_TRACE(step.events);
    EXPECT_EQ(state.buttonHeld, step.held);
    EXPECT_EQ(state.clicked, step.clicked);
  }
}

TEST_F(SdlInputTest, ThePointerIsMappedThroughTheLetterbox) {
  struct Case {
    int windowWidth, windowHeight;
    int x, y;
    int logicalX, logicalY;
  } cases[] = {
      // clang-format off
      {1024,  768,  300,  200,  300,  200},
      {2048, 1536, 1024,  768,  512,  384},
      {2048, 1536,    1,    1,    0,    0},
      {2048, 1536, 2047, 1535, 1023,  767},
      {1920, 1080,  960,  540,  512,  384},
      {1920, 1080,  240,    0,    0,    0},
      {1920, 1080, 1679, 1079, 1023,  767},
      {1920, 1080,   20,  500,    0,  355},  // left bar
      {1920, 1080, 1900,  270, 1023,  192},  // right bar
      {1280, 1024,  640,  512,  512,  384},
      {1280, 1024,  100,   10,   80,    0},  // top bar
      {1280, 1024,  100,   32,   80,    0},
      {1280, 1024, 1279,  991, 1023,  767},
      {1280, 1024,  500, 1020,  400,  767},  // bottom bar
      // clang-format on
  };
  auto* window = static_cast<SDL_Window*>(sdl::DisplayWindow());
  SDL_SetWindowFullscreen(window, 0);
  for (const Case& c : cases) {
    std::string where = std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) + " at " +
                        std::to_string(c.x) + "," + std::to_string(c.y);
    SDL_SetWindowSize(window, c.windowWidth, c.windowHeight);
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    ASSERT_EQ(w, c.windowWidth);
    ASSERT_EQ(h, c.windowHeight);
    SDL_WarpMouseInWindow(window, c.x, c.y);
    EXPECT_EQ(ReadMouseX(), c.logicalX) << where;
    EXPECT_EQ(ReadMouseY(), c.logicalY) << where;
  }
}
