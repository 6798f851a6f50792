// [reader]: output that TAD readers are known to mishandle: an odd segment length, a NUL code or
// a code of 0xFF80 or more in text, a segment body without a header, an odd-sized file.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class ReaderCheck : public Check {
  public:
    // Only lines that wrote bytes or a segment header are looked at; the test is made where the
    // engine calls.
    void line(Context& ctx) {
        const Line& l = ctx.line();
        if (l.out_len > 0 || l.header_written) look(ctx);
    }
    void segment_end(Context& ctx, const Segment& s, SegmentEnd how);
    void finish(Context& ctx);

  private:
    void look(Context& ctx);
    std::uint64_t total_ = 0;
    Position last_;
};

} // namespace morvel::lint
