/*
 * Draws the playfield frame and the right-hand panel each frame from the shell and play values.
 * DrawHud sets the draw state once, drawing the decorations with a solid blend and then everything
 * else with alpha blending. The name is drawn at 0.7 scale and the numbers at full scale. The play
 * screen also gets spare-life icons and a centred overlay text. Only DrawText and FadeIn set their
 * own alpha and scale.
 */
#include "shell/hud.h"

#include <algorithm>
#include <string>

#include "platform/drawing.h"
#include "playfield/field_edges.h"
#include "playfield/play_values.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/image_font.h"

namespace {
constexpr int NumberX = 745;
constexpr int NumberStep = 30;
// Larger stages are clamped to this.
constexpr int LargestStage = 999;  // what three cells can show
constexpr int MostLives = 10;

// Sets the whole draw state because each overlay text has its own scale and alpha; texts are
// centred on x 320.
void DrawText(const std::string& text, float scale, int y, int step, float alpha) {
  platform::SetDrawRotation(0);
  platform::SetDrawScale(scale, scale);
  platform::SetDrawAlpha(alpha);
  platform::SetBlendMode(platform::AlphaBlend);
  DrawLettersCentered(text, 320, y, step);
}

// Fades a phase text in over the first 60 frames of a phase that began at `start`.
float FadeIn(int start) {
  // phaseTimer counts down from start. With start 120, a timer of 120 gives alpha 0, 90 gives 0.5,
  // and 60 or less gives 1.
  int fadeFrom = start - 60;
  if (play.phaseTimer > fadeFrom) return 1.0f - static_cast<float>(play.phaseTimer - fadeFrom) / 60.0f;
  return 1.0f;
}
}  // namespace

void DrawFrameDecorations() {
  platform::SetDrawColor(255, 255, 255);
  platform::SetDrawRotation(0);
  platform::SetDrawScale(1, 1);
  platform::SetDrawAlpha(1);
  platform::SetBlendMode(platform::SolidBlend);
  const auto& deco = sharedImages.decoImages;  // top, bottom, left, right
  // These images have their pivot at 0,0 (set in LoadSharedImages), so each position is its
  // top-left corner. The left and right pieces flank the field and the bottom piece sits below it.
  platform::DrawImageFrame(deco[0], PlayfieldScreenX, 0, 0);
  platform::DrawImageFrame(deco[2], 0, 0, 0);
  platform::DrawImageFrame(deco[3], PlayfieldScreenX + FieldWidth, 0, 0);
  platform::DrawImageFrame(deco[1], PlayfieldScreenX, PlayfieldScreenY + FieldHeight, 0);
}

void DrawHiName() { DrawLetters(shell.hiName, 690, 220, 21); }
void DrawHiScore() { DrawScoreNumber(shell.hiScore, NumberX, 270, NumberStep); }
void DrawScore() { DrawScoreNumber(play.score, NumberX, 372, NumberStep); }
void DrawBonus() { DrawScoreNumber(CashedBonus(play.bonus), NumberX, 475, NumberStep); }

void DrawStageNumber() {
  // Leading zeros are skipped, so stage 7 draws only its 7, in the third cell at x 975; stage 0
  // draws nothing.
  int rest = std::clamp(shell.stage, 0, LargestStage);
  bool seen = false;
  int x = 915;
  for (int divisor : {100, 10, 1}) {
    int digit = rest / divisor;
    if (digit != 0) seen = true;
    if (seen) platform::DrawImageFrame(sharedImages.scoreFontImage, static_cast<float>(x), 575, digit);
    rest -= digit * divisor;
    x += NumberStep;
  }
}

void DrawLives() {
  // One life is the ball in play. Lives 3 gives icons at x 995 and 970; lives 0 or 1 gives none.
  int icons = std::clamp(play.lives, 0, MostLives) - 1;
  for (int k = 0; k < icons; ++k)
    platform::DrawImageFrame(sharedImages.ballImage, static_cast<float>(995 - 25 * k), 675, 0);
}

void DrawOverlayMessage() {
  // While paused, the pause text replaces any phase text.
  if (play.paused == 1) {
    DrawText("paused", 1, 236, 40, 1);
    DrawText("click to return to the game", 0.5f, 452, 15, 1);
    return;
  }
  switch (play.playPhase) {
    case PhaseReady: DrawText("ready", 1, 236, 30, FadeIn(ReadyPhaseFrames)); break;
    case PhaseFrontCleared:
    case PhaseBackCleared: DrawText("stage cleared", 1, 80, 40, FadeIn(ClosingPhaseFrames)); break;
    case PhaseGameOver: DrawText("game over", 1, 236, 30, FadeIn(ClosingPhaseFrames)); break;
    default: break;
  }
}

void DrawHud(HudScreen screen) {
  DrawFrameDecorations();
  platform::SetDrawColor(255, 255, 255);
  platform::SetDrawRotation(0);
  platform::SetDrawScale(1, 1);
  platform::SetDrawAlpha(1);
  platform::SetBlendMode(platform::AlphaBlend);
  // The name is drawn smaller; the scale goes back to 1 for the numbers.
  platform::SetDrawScale(0.7f, 0.7f);
  DrawHiName();
  platform::SetDrawScale(1, 1);
  DrawHiScore();
  DrawScore();
  DrawBonus();
  DrawStageNumber();
  if (screen == HudScreen::Play) {
    DrawLives();
    DrawOverlayMessage();
  }
}
