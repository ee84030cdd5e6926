#pragma once

// The frame around the playfield, the heads-up display in the right panel and
// the play screen's overlay texts. They read the shared values and keep none.
void DrawFrameDecorations();
void DrawHiName();
void DrawHiScore();
void DrawScore();
void DrawBonus();
void DrawStageNumber();
void DrawLives();
void DrawOverlayMessage();

enum class HudScreen { Plain, Play };

// The end of every drawn frame: the decorations, then the HUD sequence; the
// play screen adds the spare lives and the overlay texts. Presents nothing.
void DrawHud(HudScreen screen);
