// The words of a row and where they stand; whether a header or data row stands at its columns,
// and the one realignment that puts an off-column row there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lint/line.h"

namespace morvel::lint {

// A run of non-blank characters: 1-based positions of its first and last character.
struct Word {
    int start;
    int end;
    int size() const { return end - start + 1; }
};
constexpr int kMaxWords = kLineMax;

// The words of text, separated by blanks; returns how many (at most max).
int split_words(std::string_view text, Word* out, int max);
inline std::string_view word_text(std::string_view text, Word w) {
    return text.substr(static_cast<std::size_t>(w.start - 1), static_cast<std::size_t>(w.size()));
}
inline std::string_view word_text(const Line& l, Word w) {
    return word_text(l.body_text(), w);
}

// A type name of the type column, exactly (letter case significant).
bool is_type_name(std::string_view word);
// The header keyword (ID:, LEN:, SUBID:, ATTR:) that word is, in any letter case; -1 for none.
int header_keyword(std::string_view word);

// Whether a word that begins with c looks like a value: a number or a bracket list.
constexpr bool value_like(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '{';
}

// Whether text (a line without its line end) is a data row at its columns: the type name at
// position 9 with blanks before it, the name (if any) within positions 19 to 33, the value
// starting at 34 (a row may lack one, unless its name ends in what looks like a value), and room
// for its line feed within 119 characters. A header row: its
// keyword at position 1 and nothing else before the value at 34.
bool aligned_row(std::string_view text, bool header);

// The row realigned, when exactly one realignment puts each of its fields at its column by
// moving fields by one or two positions (the whole row; only the type name or keyword; only the
// value; the value and the rest); nothing when there is none or more than one. The bytes after
// the last word stay as they are.
std::optional<std::string> realign(std::string_view text, bool header);

// Tabs turned into the blanks an editor shows for them, with tab stops every 8 positions.
std::string expand_tabs(std::string_view text);

} // namespace morvel::lint
