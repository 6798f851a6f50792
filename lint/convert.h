// Character conversions of morvel-lint, through the system's iconv: Shift_JIS text shown in
// UTF-8, and UTF-8 sources converted to Shift_JIS with the Windows code page's mapping (CP932,
// under which both the wave dash and the full-width tilde have a code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvel::lint {

// Appends Shift_JIS text (CP932) to out in UTF-8; a byte that begins no character becomes
// U+FFFD.
void append_sjis_as_utf8(const char* p, std::size_t n, std::string& out);

// Whether the double-byte code lead * 256 + trail is a character of CP932.
bool sjis_assigned(unsigned char lead, unsigned char trail);

// The Shift_JIS code of a character given by its code point: 1 or 2 bytes in out, the count
// returned; 0 when Shift_JIS holds no code for it that morvel reads back as that character:
// none in CP932, a mapping of a non-ASCII character to an ASCII byte, or a code outside the
// JIS X 0208 rows (user-defined and IBM extension characters).
int sjis_of_code_point(std::uint32_t cp, char out[2]);

} // namespace morvel::lint
