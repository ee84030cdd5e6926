#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/drawing.h"

// What tests use to script the headless backend and read what the game did.
namespace platform::headless {

enum class DrawKind { Frame, Tiled, Fill };

struct DrawRecord {
  DrawKind kind = DrawKind::Frame;
  Image image;
  int frame = 0;
  float x = 0, y = 0;           // pivot position, tile offset, or fill corner
  float width = 0, height = 0;  // fills only
  DrawState state;
};

std::vector<DrawRecord>& Draws();
void ClearDraws();
int PresentCount();
int EndProgramCount();
bool PointerShown();

void SetMouse(int x, int y);
void SetMouseButton(int held);
void SetKey(int virtualKey, int held);
void SetInactive(int inactive);
void SetClock(int64_t milliseconds);

// Hands every RandomIntBetween(a, b) to source, which returns the number drawn; an empty source
// goes back to the generator.
void ScriptRandom(std::function<int(int a, int b)> source);

}  // namespace platform::headless
