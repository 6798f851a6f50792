// [reader]: output that TAD readers are known to mishandle: an odd segment length, a NUL code or
// a code of 0xFF80 or more in text, a segment body without a header, an odd-sized file.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class ReaderCheck : public Check {
  public:
    void line(Context& ctx);
    void segment_end(Context& ctx, const Segment& s, SegmentEnd how);
    void finish(Context& ctx);

  private:
    std::uint64_t total_ = 0;
    Position last_;
};

} // namespace morvel::lint
