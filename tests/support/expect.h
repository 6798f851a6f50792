// Expected TAD bytes built from what the segments and characters stand for, independently of
// the assembler's own tables.
#pragma once

#include <string>
#include <vector>

std::string le16(unsigned word);
// A segment in the standard form: identifier byte, escape, length, an optional fusen word
// (attribute, sub-identifier), then the words of the body.
std::string segment(int id, const std::vector<unsigned>& words, int attr = -1, int subid = -1);
// The JIS X 0208 codes of UTF-8 text, by iconv.
std::vector<unsigned> codes(const std::string& utf8);
// The same codes as little-endian bytes.
std::string code_bytes(const std::string& utf8);

struct ExpectedPreset {
    const char* name;
    std::string bytes;
};
// The twelve presets in the order of their SET names.
std::vector<ExpectedPreset> presets();
std::string preset(const char* name);
