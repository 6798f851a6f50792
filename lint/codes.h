// The codes of morvel-lint's findings: each kind of finding has one, stable and never reused,
// shown beside its rule. The hundreds group the rules: 0 the file and its layout, 1 statements
// and blocks, 2 what a value or token is read as, 3 what readers make of the output.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "lint/finding.h"

namespace morvel::lint {

// One row per finding code: name, number, rule, text. The list is expanded once into the enum and
// once into kCodes, so a row added here reaches both. Rows go in ascending order of number, which
// a static_assert in codes.cpp demands. Write the number without leading zeros: 020 would be octal
// and mean 16. The digits of the name have to be kept equal to the number by hand, since code_text
// prints the number alone. Keep // comments out of the rows: the backslashes join them into one
// line, and the rest of the list would be swallowed.
#define MORVEL_LINT_CODES(X)                                                                       \
    X(ML001, 1, encoding, "a UTF-8 byte-order mark, which morvel reads as text")                   \
    X(ML002, 2, encoding, "a UTF-8 file, or one that reads as UTF-8 and Shift_JIS alike")          \
    X(ML011, 11, tab, "a tab before or inside the value column of a row")                          \
    X(ML020, 20, column,                                                                           \
      "a type name that starts before position 9, so the row is read as another")                  \
    X(ML021, 21, column, "a type name off its column, so that the type column names no type")      \
    X(ML022, 22, column, "a word in the id column of a data row, which morvel ignores")            \
    X(ML023, 23, column, "a name that runs into the value column, or a value off its column")      \
    X(ML024, 24, column, "an empty value column, the value standing in the name column")           \
    X(ML025, 25, column, "the start of a value left at the end of the name column")                \
    X(ML026, 26, column, "a drawing mode that does not start at position 34")                      \
    X(ML027, 27, column, "a header value off its column")                                          \
    X(ML028, 28, column, "text between the columns of a header row, which morvel ignores")         \
    X(ML029, 29, column, "an ID: symbol off its column, so that ID: finds no symbol")              \
    X(ML030, 30, column,                                                                           \
      "a directive, header keyword or comment that does not start at position 1")                  \
    X(ML041, 41, long_line, "a line of 119 or more characters, which morvel reads as several")     \
    X(ML051, 51, suppression, "a suppression comment that suppresses nothing")                     \
    X(ML052, 52, suppression, "a morvel-lint comment that is not a suppression as written")        \
    X(ML101, 101, keyword, "a line close to a directive or header keyword")                        \
    X(ML102, 102, keyword, "a SET name that names no preset")                                      \
    X(ML103, 103, keyword, "a type name close to one of the types")                                \
    X(ML104, 104, keyword, "an ID: value that is no segment identifier symbol")                    \
    X(ML105, 105, keyword, "an ID: value read as a shorter symbol than the one probably meant")    \
    X(ML106, 106, keyword, "a token of text close to a mnemonic or character reference")           \
    X(ML111, 111, structure, "BEGIN TAD while a TAD is open")                                      \
    X(ML112, 112, structure, "END TAD without BEGIN TAD")                                          \
    X(ML113, 113, structure, "BEGIN SEGMENT while a segment is open")                              \
    X(ML114, 114, structure, "BEGIN SEGMENT inside a text or number block")                        \
    X(ML115, 115, structure, "END SEGMENT without BEGIN SEGMENT")                                  \
    X(ML116, 116, structure, "END SEGMENT while a text or number block is open")                   \
    X(ML117, 117, structure, "BEGIN TCODE inside a text block")                                    \
    X(ML118, 118, structure, "BEGIN TCODE inside a number block")                                  \
    X(ML119, 119, structure, "END TCODE without BEGIN TCODE")                                      \
    X(ML120, 120, structure, "BEGIN ARRAY inside a text or number block")                          \
    X(ML121, 121, structure, "END ARRAY without BEGIN ARRAY")                                      \
    X(ML122, 122, structure, "DATA: outside any segment")                                          \
    X(ML123, 123, structure, "SET inside a segment, which writes nothing")                         \
    X(ML124, 124, structure,                                                                       \
      "a segment header or fusen word refused after DATA: or written twice")                       \
    X(ML125, 125, structure, "a header row outside any segment")                                   \
    X(ML126, 126, structure, "a line outside any segment that morvel ignores")                     \
    X(ML127, 127, structure,                                                                       \
      "ID: without LEN:, LEN: without ID:, SUBID: without ATTR: or the reverse")                   \
    X(ML128, 128, structure, "a segment that never ends")                                          \
    X(ML129, 129, structure, "a TAD, text or number block that is never closed")                   \
    X(ML131, 131, length,                                                                          \
      "a declared length that differs from what the segment holds, or LEN: AUTO")                  \
    X(ML132, 132, length, "a declared length that morvel never checks: the segment is not closed") \
    X(ML151, 151, text, "a double-byte character cut by the 119-character limit")                  \
    X(ML152, 152, text, "half-width katakana, which morvel drops")                                 \
    X(ML153, 153, text, "a first byte of a double-byte character without its second")              \
    X(ML154, 154, text,                                                                            \
      "bytes of a token after its mnemonic, code or reference, which morvel drops")                \
    X(ML155, 155, text, "a token that names no code, read from its later bytes")                   \
    X(ML156, 156, text, "letters or digits that name no code, which morvel drops")                 \
    X(ML157, 157, text, "a code past 16 bits, or a character without a JIS X 0208 code")           \
    X(ML191, 191, structure, "a message of morvel that no other finding explains")                 \
    X(ML192, 192, keyword, "a message of morvel about a symbol or type, not otherwise explained")  \
    X(ML193, 193, length, "a message of morvel about a length, not otherwise explained")           \
    X(ML194, 194, text, "a message of morvel about a token of text, not otherwise explained")      \
    X(ML201, 201, value, "an empty value column, which morvel reads as 0")                         \
    X(ML202, 202, value, "a number whose reading stops before its end (1,000 is 1), or no number") \
    X(ML203, 203, value, "a number with a leading 0, read as octal (0640 is 416, 08 is 0)")        \
    X(ML204, 204, value, "a number past the 32-bit signed limits, held at them")                   \
    X(ML205, 205, value, "a number that does not fit its field and is cut (CHAR 300 writes 44)")   \
    X(ML206, 206, value, "a minus sign in a bracket list, which morvel passes over")               \
    X(ML207, 207, value, "a bracket list with too few or too many numbers")                        \
    X(ML211, 211, preset, "a SET name that only begins the name of the preset it selects")         \
    X(ML212, 212, preset,                                                                          \
      "more than one blank after SET, or no name: the first preset is selected")                   \
    X(ML213, 213, preset, "a SET name that selects no preset")                                     \
    X(ML221, 221, mnemonic, "a mnemonic of text that writes a code readers show as no character")  \
    X(ML301, 301, reader, "an odd segment length")                                                 \
    X(ML302, 302, reader, "the code NUL, or a code of 0xFF80 or more, in text")                    \
    X(ML303, 303, reader, "a segment body without a segment header")                               \
    X(ML304, 304, reader, "an output of an odd number of bytes")                                   \
    X(ML311, 311, document, "a file that is no source: a TAD file, or a binary file")              \
    X(ML312, 312, document, "a text or figure block that no TS_TEXTEND or TS_FIGEND closes")       \
    X(ML313, 313, document, "a TS_TEXTEND or TS_FIGEND that no TS_TEXT or TS_FIG opened")          \
    X(ML314, 314, document, "a block end that closes a block of the other kind opened inside it")  \
    X(ML315, 315, document, "a segment body too short for its layout (TS_FIG needs 24 bytes)")     \
    X(ML316, 316, document, "bytes after the fields of a segment's layout")

// Each enumerator's value is the number of its row, so Code::ML204 casts to 204. That value serves
// directly as the index into the tables of codes.cpp and as the bit number in RuleSet, which is
// why it has to stay below kCodeLimit.
enum class Code : std::uint16_t {
#define MORVEL_LINT_CODE_ENUM(name, n, rule, what) name = n,
    MORVEL_LINT_CODES(MORVEL_LINT_CODE_ENUM)
#undef MORVEL_LINT_CODE_ENUM
};

// A row of kCodes. The rule comes from the row and not from the hundreds of the number: ML191,
// ML192, ML193 and ML194 belong to four different rules.
struct CodeInfo {
    Code code;
    Rule rule;
    const char* what; // one line for --list-rules
};

// Kept in the order of the rows, so an index here is not a code number: kCodes[2] is ML011, since
// 3 to 10 have no row. Search by the code field, or use code_rule for the rule alone.
inline constexpr CodeInfo kCodes[] = {
#define MORVEL_LINT_CODE_INFO(name, n, rule, what) {Code::name, Rule::rule, what},
    MORVEL_LINT_CODES(MORVEL_LINT_CODE_INFO)
#undef MORVEL_LINT_CODE_INFO
};
// Taken from the array, so it follows the table when rows are added; the last row is
// kCodes[kCodeCount - 1].
inline constexpr int kCodeCount = static_cast<int>(sizeof kCodes / sizeof kCodes[0]);
// One more than the largest number three digits can write. It sizes the bitset below and the
// arrays in codes.cpp, and it matches the text form: code_from_text accepts exactly three digits,
// so a code of 1000 would be printed with four and never read back.
inline constexpr int kCodeLimit = 1000; // codes are below it

// The rule of a code.
Rule code_rule(Code code);
// "ML204".
void code_text(Code code, char (&out)[8]);
// The code of a text as code_text writes it; false when there is none such.
bool code_from_text(std::string_view text, Code* code);

// A set of codes: the findings shown (and repaired). A rule is in it when one of its codes is.
class RuleSet {
  public:
    // Walks the table instead of setting all 1000 bits, so a number without a row, such as 12,
    // stays out of the set.
    static RuleSet all() {
        RuleSet s;
        for (const CodeInfo& c : kCodes) s.add(c.code);
        return s;
    }
    // The bitset starts with every bit clear, so this is the starting point for a set built up
    // with add().
    static RuleSet none() { return RuleSet(); }
    // test() checks its index and throws std::out_of_range at kCodeLimit or above; the codes of
    // the table stay below that.
    bool has(Code c) const { return bits_.test(static_cast<std::size_t>(c)); }
    // One code is enough: a set holding only ML203 has Rule::value. So a true answer does not mean
    // that the rule's other codes are in the set; ask for the code itself when deciding about one
    // finding. A rule without rows in the table gives false.
    bool has(Rule r) const {
        for (const CodeInfo& c : kCodes)
            if (c.rule == r && has(c.code)) return true;
        return false;
    }
    // Adding a code that is already in changes nothing, so overlapping codes and rules can be
    // added in turn.
    void add(Code c) { bits_.set(static_cast<std::size_t>(c)); }
    void remove(Code c) { bits_.reset(static_cast<std::size_t>(c)); }
    // Sets the bits of the rule's rows; the set keeps no note of the rule itself. Adding
    // Rule::suppression gives the same set as adding ML051 and ML052.
    void add(Rule r) {
        for (const CodeInfo& c : kCodes)
            if (c.rule == r) add(c.code);
    }
    // Calls take effect in the order they are made. Adding Rule::value and then removing ML203
    // leaves the rule's other six codes, whereas removing ML203 first and adding the rule
    // afterwards leaves all seven.
    void remove(Rule r) {
        for (const CodeInfo& c : kCodes)
            if (c.rule == r) remove(c.code);
    }
    // The codes of both sets.
    RuleSet both(const RuleSet& other) const {
        RuleSet s;
        // An intersection, not a union: {ML201, ML203} with {ML203, ML301} gives {ML203}. With
        // all() the result is the other set, with none() it is empty. Neither operand changes.
        s.bits_ = bits_ & other.bits_;
        return s;
    }

  private:
    // Bit n stands for the code numbered n. The bits lie inside the object, so copying a set
    // copies a fixed block and shares nothing with the original.
    std::bitset<kCodeLimit> bits_;
};

} // namespace morvel::lint
