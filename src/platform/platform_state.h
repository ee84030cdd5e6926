#pragma once
// Internal to the platform layer: the state its facilities share.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/lifecycle.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::detail {

struct PlatformState {
  Backend backend = Backend::Headless;
  bool started = false;
  std::string title;
  DrawState draw;
  bool autoCenterPivot = false;

  std::array<uint8_t, 256> keys{};
  int mouseX = 0, mouseY = 0;
  bool mouseButton = false;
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
  bool vsync = false;
  int displayGeneration = 0;  // counts displays opened, so stale textures are never used
  bool clipDirty = true;
  double nextDeadline = 0;
  double lastPresent = 0;
};

PlatformState& State();
bool SdlActive();
void PumpEvents();
void ApplyClip();
void ReleaseTexture(void* texture);
double PreciseMilliseconds();
// The sound output: an SDL audio device (silent without one), or the headless recorder.
void StartSound(Backend backend);
void StopSound();

}  // namespace platform::detail
