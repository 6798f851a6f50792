// What morvel-lint reports: findings (a position, a severity, a rule and a message) and the
// repairs that --fix makes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvel::lint {

// The rules, each with the name it is shown and selected by.
#define MORVEL_LINT_RULES(X)                                                                       \
    X(encoding, "encoding")                                                                        \
    X(column, "column")                                                                            \
    X(tab, "tab")                                                                                  \
    X(keyword, "keyword")                                                                          \
    X(long_line, "long-line")                                                                      \
    X(text, "text")                                                                                \
    X(structure, "structure")                                                                      \
    X(length, "length")                                                                            \
    X(reader, "reader")                                                                            \
    X(value, "value")                                                                              \
    X(preset, "preset")                                                                            \
    X(mnemonic, "mnemonic")                                                                        \
    X(suppression, "suppression")                                                                  \
    X(document, "document")

#define MORVEL_LINT_RULE_ENUM(id, name) id,
enum class Rule : std::uint8_t { MORVEL_LINT_RULES(MORVEL_LINT_RULE_ENUM) };
#undef MORVEL_LINT_RULE_ENUM
inline constexpr int kRuleCount = 14;

const char* rule_name(Rule rule);
// The rule of a name as rule_name gives it; false for an unknown name.
bool rule_from_name(std::string_view name, Rule* rule);

// error: morvel itself reports it; warning: a mistake morvel passes in silence; note: output
// that TAD readers are known to mishandle.
enum class Severity : std::uint8_t { note, warning, error };
const char* severity_name(Severity severity);

// A line of the file as an editor counts them (from 1) and a byte position in it (from 1).
struct Position {
    std::int64_t line = 1;
    std::int64_t col = 1;
};

enum class Code : std::uint16_t; // lint/codes.h

// A column of a line counted three ways: bytes (the source format's positions), display
// columns (a double-byte character two, a tab up to the next multiple of 8, as editors and
// compilers show them) and characters (each character one, as decoded from Shift_JIS).
struct ColumnCounts {
    std::int64_t bytes = 1, display = 1, chars = 1;
};

struct Finding {
    Position at;
    Severity severity;
    Rule rule;
    std::string_view message; // one line without its line end, valid during the call
    Code code;                // the kind of finding (its rule's)
    ColumnCounts begin{};     // at.col counted three ways ...
    ColumnCounts end{};       // ... and the column after the word that begins there
};

class Sink {
  public:
    virtual ~Sink() = default;
    virtual void finding(const Finding& f) = 0;
};

// One repair: the bytes [offset, offset + length) of the input replaced by text.
struct Repair {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::string text;
    Rule rule = Rule::column;
    Position at;
    std::string what; // what was changed, for the report
    Code code{};      // the finding it repairs
};

} // namespace morvel::lint
