/*
 * Reads the mouse once per main-loop pass. clicked is 1 only on the pass where the left button
 * goes down, because buttonHeld blocks it until the button is released.
 */
#include "shell/input_state.h"

#include "platform/input.h"

InputState input;

void InputState::Poll() {
  mouseX = platform::ReadMouseX();
  mouseY = platform::ReadMouseY();
  if (platform::IsMouseButtonHeld(platform::LeftMouseButton) == 0) {
    buttonHeld = 0;
    clicked = 0;
  } else if (buttonHeld == 1) {
    clicked = 0;
  } else {
    buttonHeld = 1;
    clicked = 1;
  }
}
