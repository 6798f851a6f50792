// Splits an assembly's console text into its messages, checking that it is made of nothing
// else. Used by the fuzzer and the stress tests.
#pragma once

#include <cstdint>
#include <string>

struct ConsoleParse {
    bool ok = false;            // the whole text is a run of well-formed messages
    std::int64_t messages = 0;  // messages found
    std::int64_t max_line = 0;  // largest line number in them
    std::size_t bad_offset = 0; // where parsing stopped when !ok
};

ConsoleParse parse_console(const std::string& console);
