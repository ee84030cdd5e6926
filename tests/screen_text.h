#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/drawing.h"

// The letter-font texts among the recorded draws, read back as strings.
struct TextRow {
  std::string text;  // spaces restored from the gaps between letters
  float x = 0;       // the first letter's position
  float y = 0;
  platform::DrawState state;  // as the first letter was drawn
};

// Runs of letter draws with one y and one scale, in drawing order; rows that
// start at or right of maxX (the heads-up display) are left out.
std::vector<TextRow> LetterRows(float maxX = 620);
// The texts alone.
std::vector<std::string> LetterTexts(float maxX = 620);
