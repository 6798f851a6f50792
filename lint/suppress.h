// Suppression comments: "// morvel-lint: disable=ML204,text" leaves out those findings on the
// next line of the file, "// morvel-lint: disable-file=value" on every line after the comment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lint/codes.h"

namespace morvel::lint {

struct Suppression {
    bool whole_file = false;
    RuleSet what = RuleSet::none(); // the codes it leaves out
    std::string names;              // as written, for the messages
    Position at;                    // where the comment's "morvel-lint:" stands
    std::int64_t line = 0;          // disable=: the line it applies to
    bool used = false;
};

enum class CommentKind { other, suppression, malformed };

// Reads a comment line (its text without the line feed). For a suppression, out is filled in
// (but its position and line); for a malformed one, *why says what is wrong and *at_col where
// (0-based).
CommentKind parse_suppression(std::string_view text, Suppression* out, std::string* why,
                              int* at_col);

// The suppressions of a file, in order.
class Suppressions {
  public:
    void add(Suppression s) { list_.push_back(std::move(s)); }
    // Whether a finding of code on the file's line is left out; the suppression is used then.
    bool covers(Code code, std::int64_t line);
    const std::vector<Suppression>& all() const { return list_; }
    bool empty() const { return list_.empty(); }

  private:
    std::vector<Suppression> list_;
};

} // namespace morvel::lint
