#pragma once
#include <string>

// Texts are byte strings: one byte, one character.
namespace platform {

// Leading white space, an optional sign, then decimal digits, or binary after
// "%", or hexadecimal after "$", up to the first other character; 0 for none.
// A number beyond the int range gives the nearest end of it.
int TextToInt(const std::string& text);
std::string IntToText(int value);

}  // namespace platform
