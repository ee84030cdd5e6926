#pragma once
#include <cstdint>
#include <string>
#include <vector>

// For tests of the SDL backend: what the game has drawn so far this frame.
namespace platform::sdl {

// RGBA of the 1024 x 768 drawing surface; empty without a display.
std::vector<uint8_t> ReadFramePixels();
// The game's window (an SDL_Window), null without a display.
void* DisplayWindow();
// What draws the frames: the SDL renderer's name, or "software" when the game draws them itself.
std::string RendererName();

// For replays of recorded games at full speed with a seed of their own: presents and passes
// without the focus never wait, and the clock stands at one value. StartPlatform undoes both.
void SetUnpaced(bool unpaced);
void HoldClockAt(int64_t milliseconds);

}  // namespace platform::sdl
