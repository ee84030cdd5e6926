// Handlers of the states whose screens are not built yet. The title stand-in
// keeps the window showing the background and paced at 60 frames a second.
#include "platform/display.h"
#include "platform/drawing.h"
#include "shell/shared_images.h"
#include "shell/shell_values.h"
#include "shell/state_handlers.h"

void TitleScreen() {
  platform::SetDrawColor(255, 255, 255);
  platform::SetDrawRotation(0);
  platform::SetDrawScale(1, 1);
  platform::SetDrawAlpha(1);
  platform::SetBlendMode(platform::SolidBlend);
  platform::SetClipRect(0, 0, 1024, 768);
  platform::DrawImageTiled(sharedImages.stageBgImage, 0, 0, shell.selectedGirl);
  platform::PresentFrame(platform::PacedSync);
}

void StartNewGame() {}
void SetUpStage() {}
void PrepareServe() {}
void PlayFrame() {}
void NextStageStep() {}
