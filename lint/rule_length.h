// [length]: a declared length that differs from what the segment holds, and LEN: AUTO, with the
// length morvel counted (the assembly runs in memory: nothing is written).
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class LengthCheck : public Check {
  public:
    void line(Context& ctx);
    void finish(Context& ctx);

  private:
    // The latest LEN: row that switched the count on.
    struct LenRow {
        bool valid = false;
        std::int64_t number = 0; // morvel's line number
        Position at;             // its value
        bool is_auto = false;
        bool repairable = false;
        std::uint64_t auto_offset = 0; // input offset of the word AUTO
        int auto_len = 0;
        int line_len = 0;
        std::string shown; // the value as written
    };
    void len_row(Context& ctx);
    void checked(Context& ctx);
    void unchecked(Context& ctx, const Snapshot& s, const char* until);

    LenRow len_;
};

} // namespace morvel::lint
