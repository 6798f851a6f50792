// taddump's three views of a TAD stream: a listing, the plain text, and a morvel source that
// assembles back to the same bytes. Each writes to a Writer; none fails on any input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/writer.h"

namespace morvel::dump {

// What makes data no well-formed TAD stream, one line each ("offset 0x...: ..."), written to
// out; returns how many there are.
int check(const unsigned char* data, std::size_t size, Writer& out);

// The listing: one line per item with its offset, segments decoded where their body is a
// common one, character codes as text in UTF-8 (utf8) or Shift_JIS.
void list(const unsigned char* data, std::size_t size, bool utf8, Writer& out);

// Only the text, in UTF-8: PAR, LIN and PAG as line ends, TAB as a tab.
void text(const unsigned char* data, std::size_t size, Writer& out);

// A morvel source (Shift_JIS) that assembles to exactly data.
void source(const unsigned char* data, std::size_t size, const char* name, Writer& out);

// Shared by the views.
// A Latin-1 character in UTF-8.
void put_latin1_utf8(int latin, Writer& out);
// The character of a JIS X 0208 code in UTF-8 (at most 3 bytes and a NUL) and its length, 0
// when the code has no character.
int utf8_of_jis(std::uint16_t code, char* out);

} // namespace morvel::dump
