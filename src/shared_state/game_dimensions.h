#pragma once
#include "platform/display.h"

// The sizes the whole game is built to, read by more than one room.

// Girls 0 to GirlCount - 1, each with stages 1 to StagesPerGirl.
constexpr int GirlCount = 3;
constexpr int StagesPerGirl = 10;

// The picture, in screen pixels: the platform's default size, since a headless run opens no display and
// draws at that.
constexpr int PictureWidth = platform::DefaultPictureWidth;
constexpr int PictureHeight = platform::DefaultPictureHeight;

// Playfield pixels start at this screen position.
constexpr int PlayfieldScreenX = 20;
constexpr int PlayfieldScreenY = 20;
