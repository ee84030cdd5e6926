/*
 * Converts between ints and their text. TextToInt walks the string by hand: it skips white space,
 * reads a sign and a base prefix, then folds digits into a 64-bit value held at the int range's
 * edge. IntToText leaves the work to std::to_string.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdint>

namespace platform {

int TextToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  } else if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // Saturates instead of overflowing: a server may send any number of digits.
  const uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{INT32_MAX};
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    // A digit too big for the base ends the number like any other character, so "%102" reads
    // binary 10 and gives 2.
    if (digit >= base) break;
    value = std::min(limit, value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit));
  }
  // A negative value is capped at 2^31, which negates to INT32_MIN exactly, so "-99999999999"
  // gives -2147483648.
  return negative ? static_cast<int>(-static_cast<int64_t>(value)) : static_cast<int>(value);
}

std::string IntToText(int value) { return std::to_string(value); }

}  // namespace platform
