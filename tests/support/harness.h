// Assembling sources in memory, taddump's source view of bytes, and bytes as hex, for the tests.
#pragma once

#include <cstdint>
#include <string>

struct Assembled {
    std::string out;     // the TAD bytes
    std::string console; // everything the assembly printed
    std::int64_t err_cnt = 0;
};

Assembled assemble_text(const std::string& source);
// The morvel source that taddump's source view makes of TAD bytes.
std::string source_view(const std::string& tad);

// "E1 FF 1A 00" -> the four bytes; blanks are ignored.
std::string hex_bytes(const std::string& hex);
// The bytes as "E1 FF 1A 00".
std::string to_hex(const std::string& bytes);

// A data row in fixed columns: type at position 9, name at 19, value at 34.
std::string row(const std::string& type, const std::string& name, const std::string& value);
// A header line: keyword at position 1, value at 34.
std::string header(const std::string& keyword, const std::string& value);
