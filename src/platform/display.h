#pragma once

namespace platform {

constexpr int PacedSync = 1;

// The picture's size until OpenDisplay is given one; a headless run, which opens no display, keeps it.
constexpr int DefaultPictureWidth = 1024, DefaultPictureHeight = 768;

// On SDL a display that cannot open ends the program with status 1 and SDL's
// reason on standard error; there is nothing to play on.
int OpenDisplay(int width, int height, int depth, int refreshRate, int flags);
void PresentFrame(int sync);
void ShowPointer();
void HidePointer();
// An inactive pass sleeps about one frame instead of spinning.
void IdleWhileInactive();

}  // namespace platform
