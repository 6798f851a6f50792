// An independent reference for character codes: the system's iconv converts UTF-8 text to
// EUC-JP, whose bytes carry the JIS X 0208 code (and, behind 0x8F, the JIS X 0212 code).
#pragma once

#include <cstdint>
#include <string>

// The JIS code of one character given in UTF-8: a JIS X 0208 code 0x2121 to 0x7E7E, or a
// JIS X 0212 code with 0x8000 added (the form TRON gives those characters); 0 when iconv has no
// such character.
std::uint16_t jis_of_utf8(const std::string& utf8);
// The JIS X 0208 code of a Shift_JIS double-byte character, by iconv; 0 when it has none.
std::uint16_t jis_of_sjis(unsigned char lead, unsigned char trail);
// Shift_JIS bytes of UTF-8 text, by iconv.
std::string sjis_of_utf8(const std::string& utf8);
