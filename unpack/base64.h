// Base64 (RFC 4648, with padding), for the bytes index.json carries as text.
#pragma once

#include <string>
#include <string_view>

namespace morvel::tad {

std::string base64_encode(std::string_view bytes);
// false when text is no padded base64 (whitespace is not allowed either).
bool base64_decode(std::string_view text, std::string& bytes);

} // namespace morvel::tad
