#include "platform/display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/image.h"
#include "platform/platform_state.h"
#include "platform/sdl_backend.h"

namespace platform {
namespace {

using detail::State;

constexpr double FrameMilliseconds = 1000.0 / 60.0;

bool DesktopRunsAt60Hz() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

void SleepUntil(double deadline) {
  double now = detail::PreciseMilliseconds();
  if (deadline - now > 2.0) SDL_Delay(static_cast<Uint32>(deadline - now - 1.0));
  while (detail::PreciseMilliseconds() < deadline) {
  }
}

}  // namespace

int OpenDisplay(int width, int height, int /*depth*/, int /*refreshRate*/, int /*flags*/) {
  auto& s = State();
  // Opening the display leaves pivots at the top-left until the game asks again.
  s.autoCenterPivot = false;
  s.clipDirty = true;
  if (s.backend == Backend::Headless) return 1;
  if (s.window) return 1;
  s.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!s.window) return 0;
  s.vsync = DesktopRunsAt60Hz();
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  s.renderer = SDL_CreateRenderer(s.window, -1, flags);
  if (!s.renderer) {
    s.vsync = false;
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!s.renderer) return 0;
  ++s.displayGeneration;
  SDL_RenderSetLogicalSize(s.renderer, width, height);
  // Drawing goes to a texture that is kept between frames; presenting copies it
  // to the window, letterboxed.
  s.target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (s.target) {
    SDL_SetTextureBlendMode(s.target, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(s.target, SDL_ScaleModeLinear);
    SDL_SetRenderTarget(s.renderer, s.target);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
  }
  s.lastPresent = detail::PreciseMilliseconds();
  s.nextDeadline = s.lastPresent;
  return 1;
}

void PresentFrame(int sync) {
  auto& s = State();
  ++s.presents;
  s.newFrameOnNextDraw = true;
  if (s.backend == Backend::Headless || !s.renderer) return;
  if (s.target) {
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.target, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
    SDL_SetRenderTarget(s.renderer, s.target);
    s.clipDirty = true;
  } else {
    SDL_RenderPresent(s.renderer);
  }
  detail::PumpEvents();
  if (sync != PacedSync) return;
  double now = detail::PreciseMilliseconds();
  double sinceLast = now - s.lastPresent;
  s.nextDeadline += FrameMilliseconds;
  if (s.vsync && sinceLast >= FrameMilliseconds - 2.0) {
    // Vertical sync is pacing us at 60 Hz: follow it rather than a schedule.
    s.nextDeadline = now;
  } else if (now < s.nextDeadline) {
    SleepUntil(s.nextDeadline);
  } else if (now - s.nextDeadline > 4 * FrameMilliseconds) {
    s.nextDeadline = now;  // fell far behind: start a new schedule
  }
  s.lastPresent = detail::PreciseMilliseconds();
}

void ShowPointer() {
  State().pointerShown = true;
  if (State().backend == Backend::Sdl) SDL_ShowCursor(SDL_ENABLE);
}

void HidePointer() {
  State().pointerShown = false;
  if (State().backend == Backend::Sdl) SDL_ShowCursor(SDL_DISABLE);
}

void IdleWhileInactive() {
  if (State().backend == Backend::Sdl) SDL_Delay(16);
}

namespace headless {
int PresentCount() { return State().presents; }
bool PointerShown() { return State().pointerShown; }
}  // namespace headless

namespace sdl {
void* DisplayWindow() { return State().window; }

std::vector<uint8_t> ReadFramePixels() {
  auto& s = State();
  std::vector<uint8_t> pixels;
  if (!s.renderer) return pixels;
  int w = 1024, h = 768;
  if (s.target) SDL_QueryTexture(s.target, nullptr, nullptr, &w, &h);
  pixels.resize(static_cast<size_t>(w) * h * 4);
  SDL_RenderSetClipRect(s.renderer, nullptr);
  s.clipDirty = true;
  if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) pixels.clear();
  return pixels;
}
}  // namespace sdl

}  // namespace platform
