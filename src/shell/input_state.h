#pragma once
#include <string>

// The mouse as seen in the current main-loop pass, and the name being typed.
class InputState {
 public:
  virtual ~InputState() = default;
  virtual void Poll();

  int mouseX = 0;
  int mouseY = 0;
  int clicked = 0;
  int buttonHeld = 0;
  int nameLength = 0;
  std::string nameText;
  int lastKey = 0;
};

extern InputState input;
