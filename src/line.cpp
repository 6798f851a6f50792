// Source lines: reading, the skip rules, tabs and the fixed columns.
#include <cstring>

#include "src/asm.h"

namespace morvel {

void Asm::unique_line(char* str) {
    for (char* p = std::strchr(str, '\t'); p != nullptr; p = std::strchr(p + 1, '\t')) *p = ' ';
}

namespace {
// Copies the part of the line's text that lies in column c, then a terminator.
void copy_column(char* dst, const char* line, int len, Column c) {
    int n = len - c.offset;
    if (n < 0) n = 0;
    if (n > c.width) n = c.width;
    if (n > 0) std::memcpy(dst, line + c.offset, static_cast<std::size_t>(n));
    dst[n] = '\0';
}
} // namespace

void Asm::select_val() {
    if (buf_len >= kNameColumn.offset + kNameColumn.width) {
        // The common row: the first three columns are whole, and all four are copied with
        // fixed sizes (the line has kLinePad readable bytes behind it); the value column's copy
        // ends where the text does.
        std::memcpy(vid, buf.b + kIdColumn.offset, kIdColumn.width);
        vid[kIdColumn.width] = '\0';
        std::memcpy(vtype, buf.b + kTypeColumn.offset, kTypeColumn.width);
        vtype[kTypeColumn.width] = '\0';
        std::memcpy(vname, buf.b + kNameColumn.offset, kNameColumn.width);
        vname[kNameColumn.width] = '\0';
        // A shorter value column brings its terminator along: the byte at buf_len, which ends
        // the text, is a NUL. (A second store of it would delay the value's reading, which
        // loads eight bytes across it.)
        static_assert(kValueColumn.offset + kValueColumn.width <= kLineMax + 1 + kLinePad);
        std::memcpy(vvalue, buf.b + kValueColumn.offset, kValueColumn.width);
        if (buf_len - kValueColumn.offset >= kValueColumn.width) vvalue[kValueColumn.width] = '\0';
        return;
    }
    copy_column(vid, buf.b, buf_len, kIdColumn);
    copy_column(vtype, buf.b, buf_len, kTypeColumn);
    copy_column(vname, buf.b, buf_len, kNameColumn);
    copy_column(vvalue, buf.b, buf_len, kValueColumn);
}

} // namespace morvel
