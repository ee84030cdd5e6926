#pragma once
#include <string>

// Text in the picture fonts, drawn in the caller's colour, alpha, blend and scale.

// One cell every `step` pixels from (x, y); the letters a to z draw, every other
// character leaves its cell empty.
void DrawLetters(const std::string& text, int x, int y, int step);
// The same with the row of cells centred on x.
void DrawLettersCentered(const std::string& text, int x, int y, int step);
// Eight right-aligned digit cells grouped in thousands; values beyond 0..99,999,999
// show as the nearest of the two.
void DrawScoreNumber(int value, int x, int y, int step);
