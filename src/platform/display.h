#pragma once

namespace platform {

constexpr int PacedSync = 1;

int OpenDisplay(int width, int height, int depth, int refreshRate, int flags);
void PresentFrame(int sync);
void ShowPointer();
void HidePointer();
// An inactive pass sleeps about one frame instead of spinning.
void IdleWhileInactive();

}  // namespace platform
