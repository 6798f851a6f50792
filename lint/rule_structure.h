// [structure]: data and header rows outside a segment, blocks opened and never closed or closed
// and never opened, segments without ID: or LEN:, and morvel's own messages about them.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class StructureCheck : public Check {
  public:
    // Directives, header rows, ignored lines and the lines that open a block are looked at; the
    // test is made where the engine calls.
    void line(Context& ctx) {
        const Line& l = ctx.line();
        const Snapshot& a = ctx.after();
        if (l.kind == Kind::directive || l.kind == Kind::header || l.kind == Kind::ignored ||
            (l.before.tcode_on == 0 && a.tcode_on == 1) ||
            (l.before.array_on == 0 && a.array_on == 1))
            look(ctx);
    }
    void segment_end(Context& ctx, const Segment& s, SegmentEnd how);
    void finish(Context& ctx);

  private:
    void look(Context& ctx);
    void directive(Context& ctx);
    void header(Context& ctx);
    void ignored(Context& ctx);

    bool tad_open_ = false;
    Position tad_at_, tcode_at_, array_at_, last_segment_;
};

} // namespace morvel::lint
