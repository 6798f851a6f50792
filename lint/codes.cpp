/*
 * Turns the code table into arrays indexed by code number at compile time, so that finding a
 * code's rule is one array read. The same arrays tell the text parser which numbers exist, and a
 * compile-time check keeps the numbers ascending and inside the arrays.
 */
#include "lint/codes.h"

#include <cstdio>

namespace morvel::lint {

namespace {
struct RuleOfCode {
    Rule rule[kCodeLimit]{};
    bool known[kCodeLimit]{};
    constexpr RuleOfCode() {
        for (const CodeInfo& c : kCodes) {
            rule[static_cast<int>(c.code)] = c.rule;
            known[static_cast<int>(c.code)] = true;
        }
    }
};
constexpr RuleOfCode kRuleOfCode{};

// The codes are in order and unique: a code, once given, keeps its meaning.
static_assert([] {
    for (int i = 1; i < kCodeCount; i++)
        if (kCodes[i - 1].code >= kCodes[i].code) return false;
    return static_cast<int>(kCodes[kCodeCount - 1].code) < kCodeLimit;
}());
} // namespace

Rule code_rule(Code code) {
    return kRuleOfCode.rule[static_cast<int>(code)];
}

void code_text(Code code, char (&out)[8]) {
    std::snprintf(out, sizeof out, "ML%03d", static_cast<int>(code));
}

bool code_from_text(std::string_view text, Code* code) {
    if (text.size() != 5 || (text[0] != 'M' && text[0] != 'm') ||
        (text[1] != 'L' && text[1] != 'l'))
        return false;
    int n = 0;
    for (std::size_t i = 2; i < 5; i++) {
        if (text[i] < '0' || text[i] > '9') return false;
        n = n * 10 + (text[i] - '0');
    }
    // Three digits give at most 999, so the index stays inside known; ML012 parses to 12 but has
    // no row and is refused.
    if (!kRuleOfCode.known[n]) return false;
    *code = static_cast<Code>(n);
    return true;
}

} // namespace morvel::lint
