// A unified diff of a source and its repaired form, as --diff prints it.
#pragma once

#include <string>
#include <string_view>

namespace morvel::lint {

// "--- name", "+++ name" and the hunks, with three lines of context; empty when the texts are
// equal.
std::string unified_diff(std::string_view name, std::string_view before, std::string_view after);

} // namespace morvel::lint
