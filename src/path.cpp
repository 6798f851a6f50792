/*
 * Splits a file name into parts and joins them again once the extension has been filled in or
 * replaced. Scans step from the start of the text by char_len(), because a Shift_JIS trail byte
 * can equal a backslash or a letter. split_path() limits how much of the name it takes, and
 * append() cuts off without notice what does not fit the output buffer.
 */
#include "src/path.h"

#include <cstring>

#include "src/sjis.h"

namespace morvel {

namespace {

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// Length of the character that starts at p: 2 for a lead byte followed by a trail byte.
std::size_t char_len(const char* p) {
    auto lead = static_cast<unsigned char>(p[0]);
    auto trail = static_cast<unsigned char>(p[1]);
    return is_lead_byte(lead) && is_trail_byte(trail) ? 2 : 1;
}

void copy_part(char* dst, const char* from, std::size_t n) {
    std::memcpy(dst, from, n);
    dst[n] = '\0';
}

// The last byte alone cannot decide: 0x5C may be a backslash or the second half of a pair. Empty
// text gives false.
bool ends_with_separator(const char* s) {
    bool last_sep = false;
    for (std::size_t i = 0; s[i] != '\0';) {
        std::size_t n = char_len(s + i);
        last_sep = n == 1 && is_separator(s[i]);
        i += n;
    }
    return last_sep;
}

void append(char* out, std::size_t cap, std::size_t& len, const char* s) {
    std::size_t n = std::strlen(s);
    // len stays at or below cap - 1, so this cannot wrap while cap is at least 1.
    if (n > cap - 1 - len) n = cap - 1 - len;
    std::memcpy(out + len, s, n);
    len += n;
    out[len] = '\0';
}

} // namespace

void split_path(const char* name, PathParts& parts) {
    parts.drive[0] = parts.dir[0] = parts.file[0] = parts.ext[0] = '\0';
    while (*name == ' ') name++;
    std::size_t len = std::strlen(name);
    if (len > kArgMax) len = kArgMax;
    if (len >= 2 && name[1] == ':' && char_len(name) == 1) {
        copy_part(parts.drive, name, 2);
        name += 2;
        len -= 2;
    }
    std::size_t base = 0;  // start of the final path element
    std::size_t dot = len; // last dot of the final element, len when none
    for (std::size_t i = 0; i < len;) {
        // A pair cut by the length limit counts as one byte, so i never passes len.
        std::size_t n = i + 1 < len ? char_len(name + i) : 1;
        if (n == 1 && is_separator(name[i])) {
            base = i + 1;
            // Forgets a dot in a directory name: "a.b/c" ends with base 4 and dot 5, so its
            // extension is empty.
            dot = len;
        } else if (n == 1 && name[i] == '.') {
            dot = i;
        }
        i += n;
    }
    copy_part(parts.dir, name, base);
    copy_part(parts.file, name + base, dot - base);
    copy_part(parts.ext, name + dot, len - dot);
}

void join_path(const PathParts& parts, char* out, std::size_t cap) {
    std::size_t len = 0;
    out[0] = '\0';
    append(out, cap, len, parts.drive);
    append(out, cap, len, parts.dir);
    if (parts.dir[0] != '\0' && !ends_with_separator(parts.dir)) append(out, cap, len, "/");
    append(out, cap, len, parts.file);
    if (parts.ext[0] != '.') append(out, cap, len, ".");
    append(out, cap, len, parts.ext);
}

void build_path(const char* name, const char* ext, char* out, std::size_t cap) {
    PathParts parts;
    split_path(name, parts);
    // A name ending in a dot has the extension "." and gets no default.
    if (parts.ext[0] == '\0') std::strcpy(parts.ext, ext);
    join_path(parts, out, cap);
}

void derive_output_path(const char* source_name, char* out, std::size_t cap) {
    PathParts parts;
    split_path(source_name, parts);
    std::strcpy(parts.ext, ".tad");
    join_path(parts, out, cap);
}

void lower_path(char* s) {
    for (std::size_t i = 0; s[i] != '\0';) {
        std::size_t n = char_len(s + i);
        if (n == 1 && s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] + 32);
        i += n;
    }
}

} // namespace morvel
