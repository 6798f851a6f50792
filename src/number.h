// The number syntax used wherever the source holds a number.
#pragma once

#include "types.h"

namespace morvel {

// Reads a number from the beginning of text, which ends at its first NUL: white space (codes 9
// to 13 and 32) skipped, one optional sign directly before the digits, "0x" or "0X" for
// hexadecimal, a leading 0 for octal, else decimal; the reading stops at the first character
// that does not fit. No number reads as 0. The result is held at the signed 32-bit limits.
// Independent of the C locale; never fails.
QBYTE read_number(const char* text);

} // namespace morvel
