/*
 * Maps rules and severities to their printed names, and a name back to its rule by an exact,
 * linear search.
 */
#include "lint/finding.h"

namespace morvel::lint {

namespace {
#define MORVEL_LINT_RULE_NAME(id, name) name,
// The enum expands the same list, so a rule's value is its index here; a tenth rule will not
// compile until kRuleCount is raised.
constexpr const char* kRuleNames[kRuleCount] = {MORVEL_LINT_RULES(MORVEL_LINT_RULE_NAME)};
#undef MORVEL_LINT_RULE_NAME
} // namespace

const char* rule_name(Rule rule) {
    return kRuleNames[static_cast<int>(rule)];
}

bool rule_from_name(std::string_view name, Rule* rule) {
    for (int i = 0; i < kRuleCount; i++) {
        if (name == kRuleNames[i]) {
            *rule = static_cast<Rule>(i);
            return true;
        }
    }
    return false;
}

const char* severity_name(Severity severity) {
    switch (severity) {
    case Severity::note:
        return "note";
    case Severity::warning:
        return "warning";
    case Severity::error:
        break;
    }
    return "error";
}

} // namespace morvel::lint
