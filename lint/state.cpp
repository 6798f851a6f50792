// The assembler's state and a line's columns, as its events give them.
#include "lint/line.h"

#include <cstring>

namespace morvel::lint {

// Assigns all eight flags, so a bit that is clear in open also resets its flag. Each becomes
// exactly 0 or 1, which tests such as tcode_on == 1 rely on.
void Snapshot::set_open(unsigned open) {
    auto flag = [open](unsigned bit) { return static_cast<DBYTE>((open & bit) != 0 ? 1 : 0); };
    tad_on = flag(kOpenTad);
    seg_on = flag(kOpenSegment);
    data_on = flag(kOpenData);
    tcode_on = flag(kOpenText);
    array_on = flag(kOpenNumbers);
    write_seg = flag(kHeaderWritten);
    write_fusen = flag(kFusenWritten);
    auto_op = flag(kCounting);
}

std::string_view column_text(const Line& line, Column c) {
    // With len 12, offset 10 and width 8 the result is 2 characters. A line that ends before the
    // column gives an empty view, based at the start of the text so that the pointer does not pass
    // its end.
    int n = line.len - c.offset;
    if (n < 0) n = 0;
    if (n > c.width) n = c.width;
    return {line.text + (n > 0 ? c.offset : 0), static_cast<std::size_t>(n)};
}

Columns columns_of(const Line& line) {
    Columns c;
    // Each destination must hold its column's width plus the closing zero.
    auto copy = [&](char* dst, Column col) {
        const std::string_view t = column_text(line, col);
        std::memcpy(dst, t.data(), t.size());
        dst[t.size()] = '\0';
    };
    copy(c.vid, kIdColumn);
    copy(c.vtype, kTypeColumn);
    copy(c.vname, kNameColumn);
    copy(c.vvalue, kValueColumn);
    return c;
}

} // namespace morvel::lint
