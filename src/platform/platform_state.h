#pragma once
// Internal to the platform layer: the state its facilities share.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless.h"
#include "platform/lifecycle.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace platform::detail {

struct PlatformState {
  Backend backend = Backend::Headless;
  bool started = false;
  std::string title;
  DrawState draw;
  bool autoCenterPivot = false;

  std::array<uint8_t, 256> keys{};
  // Keys that went down since the last present: a tap shorter than a pass
  // still reads as held for that pass.
  std::array<uint8_t, 256> keysPressedThisPass{};
  int mouseX = 0, mouseY = 0;
  // SDL keeps the pointer relative to the window as it was at the last motion: until the pointer
  // moves after the window appeared or changed its place or size, the system is asked instead.
  bool pointerMoved = false;
  bool mouseButton = false;
  // Presses and releases the game has not read yet, and what it read last: every press reads as
  // held at least once and every release as up, however short, even while a frame was drawn.
  bool mousePressUnread = false;
  bool mouseReleaseUnread = false;
  bool mouseReadHeld = false;
  bool inactive = false;
  bool quitRequested = false;

  std::vector<headless::DrawRecord> draws;
  int presents = 0;
  bool newFrameOnNextDraw = false;
  int endProgramCalls = 0;
  int64_t clock = 0;
  bool pointerShown = true;

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* target = nullptr;
  // Without a GPU renderer the game draws into softFrame (0xAARRGGBB) itself, and presenting
  // blits it (softSurface stands for it) to the window surface.
  std::vector<uint32_t> softFrame;
  SDL_Surface* softSurface = nullptr;
  const SDL_Surface* presentedSurface = nullptr;  // the window surface whose bars are cleared
  int presentedWidth = 0, presentedHeight = 0;
  // A window without a surface (Wayland) shows softFrame through a texture of its size instead.
  SDL_Renderer* streamRenderer = nullptr;
  SDL_Texture* streamTexture = nullptr;
  bool barsDirty = true;  // the next present sends the whole window, bars too
  int logicalWidth = DefaultPictureWidth, logicalHeight = DefaultPictureHeight;
  bool vsync = false;
  int displayGeneration = 0;  // counts displays opened, so stale textures are never used
  bool clipDirty = true;
  double nextDeadline = 0;
  double lastPresent = 0;
  bool unpaced = false;              // replays: presents and idle passes never wait
  std::optional<int64_t> heldClock;  // replays: the clock stands at one value
};

PlatformState& State();
bool SdlActive();
// A hang-up, SIGTERM or SIGINT has come since QuitOnSignals.
bool QuitSignalled();
void PumpEvents();
// Clears the keys tapped during the pass that is ending.
void EndInputPass();
// Where the picture lies in a window: it keeps its aspect, fills one side of the window and is
// centred on the other, between black bars.
struct Letterbox {
  int left, top, width, height;
};
Letterbox LetterboxIn(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight);
struct LogicalPoint {
  int x, y;
};
// A window point in the letterboxed picture's pixels; points in the bars go to the nearest edge.
LogicalPoint WindowToLogical(int wx, int wy, int windowWidth, int windowHeight, int logicalWidth, int logicalHeight);
void ApplyClip();
void ReleaseTexture(void* texture);
// Milliseconds of the monotonic clock, and a sleep until a time on it.
double PreciseMilliseconds();
void SleepUntilMilliseconds(double deadline);
// The sound output: an SDL audio device (silent without one), or the headless recorder.
void StartSound(Backend backend);
void StopSound();
// Sets what Mesa's software OpenGL is to do where there is no GPU; before SDL starts.
void PrepareSoftwareGl();
// Sets the PulseAudio queue the sound asks for, unless the player set one; before SDL starts.
void PrepareSoundServer();
// StopSound on a thread of its own, waited for `milliseconds` at most: false when the sound is not
// closed by then (it may still be waiting on the sound server), and then nothing but _exit is safe.
bool StopSoundWithin(int milliseconds);
// Says on standard error that nothing can be shown, and why, and ends the program with status 1.
[[noreturn]] void EndWithoutDisplay(const std::string& reason);

}  // namespace platform::detail
