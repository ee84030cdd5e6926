#pragma once

// The title music from its start, and the background's clock from 0.
void BeginScreenBackdrop();

// The tiled background at the clock's offsets, then one step of the clock.
void DrawTiledBackdrop(int girl);

// One frame of the girl: animate, place her joints, draw.
void DrawAnimatedGirl(int girl);

// What the ending and name-entry screens draw first every frame: the scrolling
// tiled background, the three background flowers and the animated girl. It
// also steps scrollX and scrollY, the screens' 64-frame clock.
void DrawScreenBackdrop(int girl);

// The blinking prompt's clock: shown for the first half of each 64 frames.
bool ScreenPromptShown();
