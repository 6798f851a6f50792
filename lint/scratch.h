// Small assemblies on the side, to say what a row writes as it stands and what it would write
// realigned.
#pragma once

#include <string>
#include <string_view>

namespace morvel::lint {

// The bytes that one data row writes inside a segment.
std::string row_bytes(std::string_view row);

} // namespace morvel::lint
