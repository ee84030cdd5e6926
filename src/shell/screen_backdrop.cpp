/*
 * Draws the backdrop shared by the title, ending and name-entry screens and keeps its clock in
 * play.scrollX and play.scrollY, which step together on each tiled draw and set the tile offsets,
 * the prompt's blink and the title logo's rock.
 */
#include "shell/screen_backdrop.h"

#include "platform/drawing.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "rig/girl_rig.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shared_images.h"

namespace {
// Counts 0 to 63 and wraps, so 63 becomes 64 and then 0.
int StepScroll(int value) {
  value += 1;
  if (value > 63) value -= 64;
  return value;
}
}  // namespace

void BeginScreenBackdrop() {
  LoadMusicSet(0);
  StopMusic();
  StartMusic(1);
  currentMusic = 1;
  play.scrollX = 0;
  play.scrollY = 0;
}

void DrawTiledBackdrop(int girl) {
  platform::SetDrawColor(255, 255, 255);
  platform::SetDrawRotation(0);
  platform::SetDrawScale(1, 1);
  platform::SetDrawAlpha(1);
  platform::SetBlendMode(platform::SolidBlend);
  platform::SetClipRect(0, 0, PictureWidth, PictureHeight);
  platform::DrawImageTiled(sharedImages.stageBgImage, static_cast<float>(play.scrollX),
                           static_cast<float>(play.scrollY), girl);
  // Stepped after the draw, so the first frame after BeginScreenBackdrop draws at offset 0.
  play.scrollX = StepScroll(play.scrollX);
  play.scrollY = StepScroll(play.scrollY);
}

void DrawAnimatedGirl(int girl) {
  girlRig.Animate();
  girlRig.ComputeJoints(girl);
  girlRig.Draw();
}

void DrawScreenBackdrop(int girl) {
  DrawTiledBackdrop(girl);
  for (BGFlowers& flower : pools.bgFlowers) {
    flower.Update();
    flower.DrawFrame(girl);
  }
  DrawAnimatedGirl(girl);
}

bool ScreenPromptShown() { return play.scrollX < 32; }
