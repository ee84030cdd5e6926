#include "platform/display.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/lifecycle.h"
#include "platform/platform_state.h"
#include "platform/sdl_backend.h"
#include "platform/soft_frame.h"
#include "platform/soft_raster.h"

namespace platform {
namespace {

using detail::State;

constexpr double FrameMilliseconds = 1000.0 / 60.0;

bool DesktopRunsAt60Hz() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

// Without a window there is nothing to pace on and no way to press Escape. SDL does not always say
// why (a window without a surface of its own sets no error), so the line names what failed too.
[[noreturn]] void CannotOpenDisplay(const std::string& what) {
  const char* error = SDL_GetError();
  detail::EndWithoutDisplay(error && *error ? what + ": " + error : what);
}

bool RendererNamedByUser() {
  const char* name = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return name && *name;
}

// Mesa's software OpenGL calls itself accelerated, yet costs many times the
// CPU of drawing straight to the window surface.
bool DrawsThroughSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned GlRenderer = 0x1F01;
  const unsigned char* text = getString(GlRenderer);
  if (!text) return false;
  std::string name(reinterpret_cast<const char*>(text));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* soft : {"llvmpipe", "softpipe", "software"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

// Without a GPU device node OpenGL can only be a software rasterizer: trying
// it would load it, start its threads and keep them for nothing.
bool MayHaveGraphicsHardware() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    (void)entry;
    return true;
  }
  return std::filesystem::exists("/dev/nvidia0", error);
}

SDL_Renderer* CreateRenderer(SDL_Window* window, bool& vsync) {
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* renderer = nullptr;
  const bool softwareNamed = RendererNamedByUser() && std::strcmp(SDL_GetHint(SDL_HINT_RENDER_DRIVER), "software") == 0;
  if (!softwareNamed && (RendererNamedByUser() || MayHaveGraphicsHardware()))
    renderer = SDL_CreateRenderer(window, -1, flags);
  if (renderer && (RendererNamedByUser() || !DrawsThroughSoftwareGl(renderer))) return renderer;
  if (renderer) SDL_DestroyRenderer(renderer);
  vsync = false;
  return nullptr;
}

// Another window's passing or a resize can wipe the bars on the screen: send the whole window again.
int WatchForExposure(void* /*unused*/, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT &&
      (event->window.event == SDL_WINDOWEVENT_EXPOSED || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
       event->window.event == SDL_WINDOWEVENT_SHOWN || event->window.event == SDL_WINDOWEVENT_RESTORED))
    State().barsDirty = true;
  return 1;
}

// A window without a surface of its own (SDL's Wayland driver has none) is drawn by a renderer
// instead: the frame drawn in memory goes to a texture of the picture's own size, which the
// renderer scales and letterboxes, so only the picture's changed rows are sent, never the window's.
// Nearest-pixel scaling, as on the window surface.
void OpenStreamedFrame(int width, int height, const std::string& noSurface) {
  auto& s = State();
  SDL_ClearError();
  s.streamRenderer = SDL_CreateRenderer(s.window, -1, 0);
  if (!s.streamRenderer) CannotOpenDisplay(noSurface + ", and no renderer could be made for it");
  s.streamTexture =
      SDL_CreateTexture(s.streamRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!s.streamTexture) CannotOpenDisplay(noSurface + ", and its renderer could not make the picture's texture");
  SDL_SetTextureBlendMode(s.streamTexture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(s.streamTexture, SDL_ScaleModeNearest);
}

// Without a GPU the game draws each frame itself (soft_raster) and puts it on the window's own
// surface: SDL's software renderer would add a texture copy and its own slower drawing.
void OpenFrameInMemory(int width, int height) {
  auto& s = State();
  s.softFrame.assign(static_cast<size_t>(width) * height, 0xff000000u);
  SDL_ClearError();
  if (SDL_Surface* window = SDL_GetWindowSurface(s.window)) {
    // In the window surface's own layout when it has one of ours, so a blit converts nothing.
    Uint32 format =
        window->format->format == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    s.softSurface = SDL_CreateRGBSurfaceWithFormatFrom(s.softFrame.data(), width, height, 32, width * 4, format);
    if (!s.softSurface) CannotOpenDisplay("the frame in memory could not be given a surface");
    SDL_SetSurfaceBlendMode(s.softSurface, SDL_BLENDMODE_NONE);
  } else {
    const char* error = SDL_GetError();
    OpenStreamedFrame(
        width, height,
        std::string("the window has no surface") + (error && *error ? " (" + std::string(error) + ")" : ""));
  }
  detail::MemoryFrame().Open(s.softFrame.data(), width, height);
  s.barsDirty = true;
  SDL_DelEventWatch(WatchForExposure, nullptr);
  SDL_AddEventWatch(WatchForExposure, nullptr);
}

// Spans of rows [top, bottom) in order, those that overlap or touch joined into one.
std::vector<std::pair<int, int>> JoinedRowSpans(std::vector<std::pair<int, int>> spans) {
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int, int>> joined;
  for (const auto& [top, bottom] : spans)
    if (!joined.empty() && top <= joined.back().second)
      joined.back().second = std::max(joined.back().second, bottom);
    else
      joined.emplace_back(top, bottom);
  return joined;
}

// The frame, letterboxed as the renderers do it, on the window surface: only the pixels that
// changed since the last frame are drawn, scaled and sent. The bars are cleared only when the
// surface is new (a first frame, a resize): nothing else draws there.
void PresentFrameInMemory() {
  auto& s = State();
  const detail::SoftChanges& changed = detail::MemoryFrame().Settle();
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (!surface) return;
  detail::Letterbox box = detail::LetterboxIn(surface->w, surface->h, s.logicalWidth, s.logicalHeight);
  SDL_Rect picture{box.left, box.top, box.width, box.height};
  if (surface != s.presentedSurface || surface->w != s.presentedWidth || surface->h != s.presentedHeight) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    s.barsDirty = true;
    s.presentedSurface = surface;
    s.presentedWidth = surface->w;
    s.presentedHeight = surface->h;
  }
  const bool whole = s.barsDirty;
  s.barsDirty = false;
  if (!whole && changed.None()) return;
  // The changed boxes of the frame, or the whole of it.
  auto forEachChange = [&](const std::function<void(int, int, int, int)>& visit) {
    if (whole)
      visit(0, 0, s.logicalWidth, s.logicalHeight);
    else
      changed.ForEachBox(detail::SoftBox{0, 0, s.logicalWidth, s.logicalHeight}, visit);
  };
  if (picture.w == s.logicalWidth && picture.h == s.logicalHeight) {
    forEachChange([&](int left, int top, int right, int bottom) {
      SDL_Rect from{left, top, right - left, bottom - top}, to{picture.x + left, picture.y + top, 0, 0};
      SDL_BlitSurface(s.softSurface, &from, surface, &to);
    });
  } else if (SDL_Rect inside; surface->format->format == s.softSurface->format->format && !SDL_MUSTLOCK(surface) &&
                              SDL_IntersectRect(&picture, &surface->clip_rect, &inside) &&
                              SDL_RectEquals(&inside, &picture)) {
    auto* at =
        static_cast<uint32_t*>(surface->pixels) + static_cast<size_t>(picture.y) * (surface->pitch / 4) + picture.x;
    forEachChange([&](int left, int top, int right, int bottom) {
      detail::SoftScaleNearest(s.softFrame.data(), s.logicalWidth, s.logicalHeight, s.logicalWidth, at, picture.w,
                               picture.h, surface->pitch / 4, left, top, right, bottom);
    });
  } else {
    SDL_BlitScaled(s.softSurface, nullptr, surface, &picture);
  }
  if (whole) {
    SDL_UpdateWindowSurface(s.window);
    return;
  }
  // Whole rows of the window, bars beside the picture included: an X server copies part of a row
  // by a slower path, which costs it more (measured) than the bars it would not send.
  std::vector<std::pair<int, int>> rows;
  changed.ForEachBox(detail::SoftBox{0, 0, s.logicalWidth, s.logicalHeight}, [&](int, int top, int, int bottom) {
    int first, last;
    detail::SoftScaledSpan(top, bottom, s.logicalHeight, picture.h, first, last);
    if (first < last) rows.emplace_back(picture.y + first, picture.y + last);
  });
  std::vector<SDL_Rect> merged;
  for (const auto& [top, bottom] : JoinedRowSpans(std::move(rows)))
    merged.push_back(SDL_Rect{0, top, surface->w, bottom - top});
  if (!merged.empty()) SDL_UpdateWindowSurfaceRects(s.window, merged.data(), static_cast<int>(merged.size()));
}

// The frame's changed rows, whole, to the texture (one block each, which GL takes without a copy),
// then the texture letterboxed on black. A frame that changed nothing is not sent again.
void PresentStreamedFrame() {
  auto& s = State();
  const detail::SoftChanges& changed = detail::MemoryFrame().Settle();
  const bool whole = s.barsDirty;
  s.barsDirty = false;
  if (!whole && changed.None()) return;
  const int width = s.logicalWidth;
  auto send = [&](int top, int bottom) {
    SDL_Rect rows{0, top, width, bottom - top};
    SDL_UpdateTexture(s.streamTexture, &rows, s.softFrame.data() + static_cast<size_t>(top) * width, width * 4);
  };
  if (whole) {
    send(0, s.logicalHeight);
  } else {
    std::vector<std::pair<int, int>> spans;
    changed.ForEachBox(detail::SoftBox{0, 0, width, s.logicalHeight},
                       [&](int, int top, int, int bottom) { spans.emplace_back(top, bottom); });
    for (const auto& [top, bottom] : JoinedRowSpans(std::move(spans))) send(top, bottom);
  }
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(s.streamRenderer, &outputWidth, &outputHeight);
  detail::Letterbox box = detail::LetterboxIn(outputWidth, outputHeight, width, s.logicalHeight);
  SDL_Rect picture{box.left, box.top, box.width, box.height};
  SDL_SetRenderDrawColor(s.streamRenderer, 0, 0, 0, 255);
  SDL_RenderClear(s.streamRenderer);
  SDL_RenderCopy(s.streamRenderer, s.streamTexture, nullptr, &picture);
  SDL_RenderPresent(s.streamRenderer);
}

}  // namespace

namespace detail {
void PrepareSoftwareGl() {
  // Without a GPU, OpenGL only shows the frame drawn in memory on a window without a surface of its
  // own (Wayland): one picture a frame, which Mesa's llvmpipe draws at less CPU on the calling thread
  // than spread over a thread for each core (bench/cpu_wayland_x11.sh). A player's own choice stays.
  if (!RendererNamedByUser() && !MayHaveGraphicsHardware()) setenv("LP_NUM_THREADS", "0", 0);
}
}  // namespace detail

int OpenDisplay(int width, int height, int /*depth*/, int /*refreshRate*/, int /*flags*/) {
  auto& s = State();
  // Opening the display leaves pivots at the top-left until the game asks again.
  s.autoCenterPivot = false;
  s.clipDirty = true;
  if (s.backend == Backend::Headless) return 1;
  if (s.window) return 1;
  s.logicalWidth = width;
  s.logicalHeight = height;
  // The window asks for the whole desktop from the start: a desktop without a window manager ignores
  // the request for full screen, and the window keeps the size and place it was made with.
  SDL_Rect desktop{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
  SDL_GetDisplayBounds(0, &desktop);
  s.window = SDL_CreateWindow(s.title.c_str(), desktop.x, desktop.y, desktop.w, desktop.h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  if (!s.window) CannotOpenDisplay("the window could not be made");
  s.vsync = DesktopRunsAt60Hz();
  ++s.displayGeneration;
  s.lastPresent = detail::PreciseMilliseconds();
  s.nextDeadline = s.lastPresent;
  s.renderer = CreateRenderer(s.window, s.vsync);
  if (!s.renderer) {
    OpenFrameInMemory(width, height);
    return 1;
  }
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
  return 1;
}

void PresentFrame(int sync) {
  auto& s = State();
  ++s.presents;
  s.newFrameOnNextDraw = true;
  if (s.backend == Backend::Headless || !s.window) return;
  if (s.streamTexture) {
    PresentStreamedFrame();
  } else if (s.softSurface) {
    PresentFrameInMemory();
  } else if (s.target) {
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
  detail::EndInputPass();
  detail::PumpEvents();
  if (sync != PacedSync || s.unpaced) return;
  double now = detail::PreciseMilliseconds();
  double sinceLast = now - s.lastPresent;
  s.nextDeadline += FrameMilliseconds;
  if (s.vsync && sinceLast >= FrameMilliseconds - 2.0) {
    // Vertical sync is pacing us at 60 Hz: follow it rather than a schedule.
    s.nextDeadline = now;
  } else if (now < s.nextDeadline) {
    detail::SleepUntilMilliseconds(s.nextDeadline);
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
  detail::EndInputPass();
  if (State().backend == Backend::Sdl && !State().unpaced) SDL_Delay(16);
}

namespace headless {
int PresentCount() { return State().presents; }
bool PointerShown() { return State().pointerShown; }
}  // namespace headless

namespace sdl {
void* DisplayWindow() { return State().window; }

std::string RendererName() {
  auto& s = State();
  SDL_RendererInfo info;
  if (s.renderer && SDL_GetRendererInfo(s.renderer, &info) == 0) return info.name;
  return s.softFrame.empty() ? "" : "software";
}
void SetUnpaced(bool unpaced) { State().unpaced = unpaced; }

std::vector<uint8_t> ReadFramePixels() {
  auto& s = State();
  std::vector<uint8_t> pixels;
  if (!s.softFrame.empty()) {
    detail::MemoryFrame().DrawKept();
    pixels.resize(s.softFrame.size() * 4);
    for (size_t i = 0; i < s.softFrame.size(); ++i) {
      uint32_t p = s.softFrame[i];
      pixels[i * 4] = static_cast<uint8_t>(p >> 16);
      pixels[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
      pixels[i * 4 + 2] = static_cast<uint8_t>(p);
      pixels[i * 4 + 3] = 255;
    }
    return pixels;
  }
  if (!s.renderer) return pixels;
  int w = DefaultPictureWidth, h = DefaultPictureHeight;
  if (s.target) SDL_QueryTexture(s.target, nullptr, nullptr, &w, &h);
  pixels.resize(static_cast<size_t>(w) * h * 4);
  SDL_RenderSetClipRect(s.renderer, nullptr);
  s.clipDirty = true;
  if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) pixels.clear();
  return pixels;
}
}  // namespace sdl

}  // namespace platform
