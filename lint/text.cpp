#include "lint/text.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "lint/convert.h"

namespace morvel::lint {

namespace {
bool is_lead(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
} // namespace

Text& Text::add(std::string_view s) {
    // What fits, with the room checked once rather than for each byte.
    const std::size_t n = s.size() < kSize - 1 - len_ ? s.size() : kSize - 1 - len_;
    char* to = buf_ + len_;
    for (std::size_t i = 0; i < n; i++) {
        const char c = s[i];
        to[i] = c == '\n' || c == '\r' ? ' ' : c;
    }
    len_ += n;
    return *this;
}

Text& Text::addf(const char* fmt, ...) {
    // Straight into the buffer; a line end in the result becomes a blank, as in add().
    const std::size_t room = kSize - len_;
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf_ + len_, room, fmt, ap);
    va_end(ap);
    if (n <= 0) return *this;
    const std::size_t added =
        static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room - 1;
    for (std::size_t i = len_; i < len_ + added; i++) {
        if (buf_[i] == '\n' || buf_[i] == '\r') buf_[i] = ' ';
    }
    len_ += added;
    return *this;
}

Text& Text::num(long long n) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    return add(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

Text& Text::source(const char* p, std::size_t n) {
    constexpr std::size_t kShown = 40;
    const bool cut = n > kShown;
    if (cut) {
        n = kShown;
        // Do not end on the first byte of a double-byte character.
        std::size_t i = 0;
        while (i < n) i += is_lead(p[i]) ? 2 : 1;
        if (i > n) n--;
    }
    std::string shown;
    for (std::size_t i = 0; i < n; i++) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 0x20 || b == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", b);
            shown += esc;
        } else if (b < 0x80 || !utf8_) {
            shown += static_cast<char>(b);
        } else {
            // A run of characters that begin with a non-ASCII byte (a double-byte character's
            // second byte may be ASCII), converted as one piece.
            std::size_t j = i;
            while (j < n && static_cast<unsigned char>(p[j]) >= 0x80) j += is_lead(p[j]) ? 2 : 1;
            if (j > n) j = n;
            append_sjis_as_utf8(p + i, j - i, shown);
            i = j - 1;
        }
    }
    if (cut) shown += "...";
    for (char c : shown) {
        if (len_ + 1 >= kSize) break;
        buf_[len_++] = c;
    }
    return *this;
}

Text& Text::hex(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; i++) addf(i == 0 ? "%02X" : " %02X", p[i]);
    return *this;
}

} // namespace morvel::lint
