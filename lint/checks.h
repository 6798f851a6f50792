// The checks behind the rules: each looks at every line morvel processed and reports what its
// rule is about. One file each, named after the rule.
#pragma once

#include <memory>

#include "lint/context.h"

namespace morvel::lint {

class Check {
  public:
    virtual ~Check() = default;
    // Every line morvel read, in order.
    virtual void line(Context&) {}
    // After the last piece of a line of the file (the context holds that piece).
    virtual void line_end(Context&) {}
    // When the segment that was open ends: END SEGMENT, another BEGIN SEGMENT, the input's end.
    virtual void segment_end(Context&, const Segment&, SegmentEnd) {}
    // At the end of the input.
    virtual void finish(Context&) {}
    // Which of the hooks that run often a check uses, so that the others are not called.
    static constexpr unsigned kLineEnd = 1;
    virtual unsigned hooks() const { return 0; }
};

std::unique_ptr<Check> make_encoding_check();
std::unique_ptr<Check> make_tab_check();
std::unique_ptr<Check> make_column_check();
std::unique_ptr<Check> make_keyword_check();
std::unique_ptr<Check> make_text_check();
std::unique_ptr<Check> make_length_check();
std::unique_ptr<Check> make_structure_check();
std::unique_ptr<Check> make_reader_check();
std::unique_ptr<Check> make_long_line_check();

} // namespace morvel::lint
