/*
 * Turns a lint comment into a Suppression and later decides which findings it leaves out.
 * parse_suppression sorts a line into no lint comment, a malformed one or a valid one, and
 * resolves each listed name to a rule or else to a code. The caller has to set the position and
 * line of the result before adding it to Suppressions, because covers() compares the finding's
 * line with them. covers() also records which entries were used.
 */
#include "lint/suppress.h"

namespace morvel::lint {

namespace {
constexpr std::string_view kMark = "morvel-lint:";
constexpr std::string_view kLine = "disable=";
constexpr std::string_view kFile = "disable-file=";
} // namespace

CommentKind parse_suppression(std::string_view text, Suppression* out, std::string* why,
                              int* at_col) {
    if (text.substr(0, 2) != "//") return CommentKind::other;
    std::size_t i = 2;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
    if (text.substr(i, kMark.size()) != kMark) return CommentKind::other;
    const std::size_t mark = i;
    i += kMark.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
    *at_col = static_cast<int>(mark);
    bool whole = false;
    if (text.substr(i, kFile.size()) == kFile) {
        whole = true;
        i += kFile.size();
    } else if (text.substr(i, kLine.size()) == kLine) {
        i += kLine.size();
    } else {
        *why = "a morvel-lint comment takes disable=LIST or disable-file=LIST";
        *at_col = static_cast<int>(i);
        return CommentKind::malformed;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') end++;
    const std::string_view list = text.substr(i, end - i);
    // Filled locally and moved out at the end, so a malformed list leaves *out untouched.
    Suppression s;
    s.whole_file = whole;
    s.names = std::string(list);
    if (list.empty()) {
        *why = "the list of rules and codes is empty";
        *at_col = static_cast<int>(i);
        return CommentKind::malformed;
    }
    std::size_t from = 0;
    // The <= lets an empty name after a last comma be seen. The list ends at the first blank, so
    // 'disable=ML204, text' has the list 'ML204,' and is malformed.
    while (from <= list.size()) {
        std::size_t comma = list.find(',', from);
        if (comma == std::string_view::npos) comma = list.size();
        const std::string_view name = list.substr(from, comma - from);
        Rule r;
        Code c;
        if (rule_from_name(name, &r)) {
            s.what.add(r);
        } else if (code_from_text(name, &c)) {
            s.what.add(c);
        } else {
            *why = name.empty() ? std::string("an empty name in the list")
                                : "'" + std::string(name) + "' names no rule or code";
            *at_col = static_cast<int>(i + from);
            return CommentKind::malformed;
        }
        from = comma + 1;
    }
    *out = std::move(s);
    return CommentKind::suppression;
}

bool Suppressions::covers(Code code, std::int64_t line) {
    bool hit = false;
    // No early return: each suppression that matches is marked used, even when an earlier one
    // already covers the finding.
    for (Suppression& s : list_) {
        if (!s.what.has(code)) continue;
        if (s.whole_file ? line > s.at.line : line == s.line) {
            s.used = true;
            hit = true;
        }
    }
    return hit;
}

} // namespace morvel::lint
