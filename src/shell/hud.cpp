#include "shell/hud.h"

void DrawFrameDecorations() {}
void DrawHiName() {}
void DrawHiScore() {}
void DrawScore() {}
void DrawBonus() {}
void DrawStageNumber() {}
void DrawLives() {}
void DrawOverlayMessage() {}

void DrawHud(HudScreen screen) {
  DrawFrameDecorations();
  DrawHiName();
  DrawHiScore();
  DrawScore();
  DrawBonus();
  DrawStageNumber();
  if (screen == HudScreen::Play) {
    DrawLives();
    DrawOverlayMessage();
  }
}
