// The ending after the tenth stage, and the step that records a game lost on
// the way. Both lead on to name entry.
#include <climits>

#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/object_lifetime.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "save/ranking_tables.h"
#include "save/save_file.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shell_values.h"
#include "shell/hud.h"
#include "shell/image_font.h"
#include "shell/input_state.h"
#include "shell/screen_backdrop.h"
#include "shell/state_handlers.h"

namespace {

// The girl in the costume of the last stage played; she stays until the click.
void LoadEndingImages() { LoadGirlImages(shell.selectedGirl, shell.stage - 1); }
void FreeEndingImages() { FreeGirlImages(); }

struct EndingLine {
  const char* text;
  float scale;
  int y;
  int step;
};

// clang-format off
//                                   text                                  scale  y    step
constexpr EndingLine EndingLines[] = {{"congratulations",                  1.0f,  50,  30},
                                      {"you cleared the game all through", 0.5f,  370, 15},
                                      {"try another round",                0.5f,  420, 15},
                                      {"thank you for playing",            0.5f,  470, 15},
                                      {"presented by kestrix company",     0.6f,  550, 18}};
// clang-format on

void EnterEnding() {
  LoadEndingImages();
  girlRig.StartSequence(91 + shell.selectedGirl);
  BeginScreenBackdrop();
  shell.stateFrame = 1;
}

void DrawEndingTexts() {
  platform::SetDrawRotation(0);
  platform::SetDrawAlpha(1);
  platform::SetBlendMode(platform::AlphaBlend);
  for (const EndingLine& line : EndingLines) {
    platform::SetDrawScale(line.scale, line.scale);
    DrawLettersCentered(line.text, 320, line.y, line.step);
  }
  if (ScreenPromptShown()) {
    platform::SetDrawScale(0.5f, 0.5f);
    DrawLettersCentered("please click mouse button", 320, 620, 15);
  }
}

}  // namespace

void EndingScreen() {
  if (shell.stateFrame == 0) EnterEnding();
  DrawScreenBackdrop(shell.selectedGirl);
  DrawEndingTexts();
  DrawHud(HudScreen::Plain);
  platform::PresentFrame(platform::PacedSync);
  if (input.clicked == 1) {
    FreeEndingImages();
    StopScreenMusic();
    ChangeState(NameEntry);
  }
}

void RecordGameOver() {
  // A hand-edited file may already hold the largest count.
  if (rankings.playCount < INT_MAX) rankings.playCount += 1;
  if (rankings.bestStages[shell.selectedGirl] < shell.stage) rankings.bestStages[shell.selectedGirl] = shell.stage;
  saveFile.WriteSettings();
  saveFile.Store();
  StopScreenMusic();
  FreeGirlImages();
  platform::ReclaimReleasedMemory();
  ChangeState(NameEntry);
}
