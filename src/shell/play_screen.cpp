// The play screen: the playfield, the heads-up display over it, one present, then the world's step.
#include "platform/display.h"
#include "playfield/play_frame.h"
#include "playfield/play_values.h"
#include "shell/hud.h"
#include "shell/input_state.h"
#include "shell/state_handlers.h"

void PlayFrame() {
  HandlePauseKey(input.clicked);
  DrawPlayfield();
  DrawHud(HudScreen::Play);
  platform::PresentFrame(platform::PacedSync);
  if (play.paused == 0) StepPlayfield(input.mouseX, input.mouseY, input.clicked);
}
