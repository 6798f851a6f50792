// [structure]: data and header rows outside a segment, blocks opened and never closed or closed
// and never opened, segments without ID: or LEN:, and morvel's own messages about them.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class StructureCheck : public Check {
  public:
    void line(Context& ctx);
    void segment_end(Context& ctx, const Segment& s, SegmentEnd how);
    void finish(Context& ctx);

  private:
    void directive(Context& ctx);
    void header(Context& ctx);
    void ignored(Context& ctx);

    bool tad_open_ = false;
    Position tad_at_, tcode_at_, array_at_, last_segment_;
};

} // namespace morvel::lint
