// The checks behind the rules: each looks at every line morvel processed and reports what its
// rule is about; one class each, in the files rule_NAME.h and .cpp named after the rule.
#pragma once

#include "lint/context.h"

namespace morvel::lint {

// What the engine calls on every check, in this order of the checks: encoding, tab, column,
// keyword, text, length, structure, reader, long-line, value, preset, mnemonic,
// document. A check defines
// those it needs; the others do nothing. The calls are not virtual: the engine makes them for every
// line.
class Check {
  public:
    // Every line morvel read, in order.
    void line(Context&) {}
    // After the last piece of a line of the file (the context holds that piece).
    void line_end(Context&) {}
    // When the segment that was open ends: END SEGMENT, another BEGIN SEGMENT, the input's end.
    void segment_end(Context&, const Segment&, SegmentEnd) {}
    // At the end of the input.
    void finish(Context&) {}
};

} // namespace morvel::lint
