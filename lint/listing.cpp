/*
 * Gathers the source and output bytes of one file line, which may come in several pieces, and
 * prints them as hex rows. The first piece fixes the line number and offset, and later ones only
 * append. The line must be closed with line_end, or the next line's pieces would join it.
 */
#include "lint/listing.h"

#include <cstdio>

#include "lint/convert.h"

namespace morvel::lint {

void Listing::piece(std::int64_t line, const char* source, std::size_t source_len,
                    const unsigned char* bytes, std::size_t n, std::uint64_t offset) {
    if (!active_) {
        active_ = true;
        first_done_ = false;
        line_ = line;
        offset_ = offset;
        text_.clear();
        bytes_.clear();
    }
    // text_ never grows past kTextMax, so this cannot wrap below zero; source beyond it is
    // dropped, while bytes are all kept.
    const std::size_t room = kTextMax - text_.size();
    text_.append(source, source_len < room ? source_len : room);
    bytes_.append(reinterpret_cast<const char*>(bytes), n);
    // A very long line of a text block: its rows go out before the line is complete.
    if (bytes_.size() > kBytesHeld) rows(false);
}

void Listing::line_end() {
    if (!active_) return;
    rows(true);
    active_ = false;
}

void Listing::rows(bool all) {
    constexpr int kColumn = static_cast<int>(kPerRow * 3 - 1);
    std::size_t done = 0;
    // The test comes last so that a line that wrote no bytes still gets its one row.
    do {
        const std::size_t left = bytes_.size() - done;
        // A partial row waits for more bytes: of 65540 held, 4096 rows go out and 4 bytes stay.
        if (!all && left < kPerRow) break;
        const std::size_t k = left < kPerRow ? left : kPerRow;
        char hex[kPerRow * 3 + 1];
        int len = 0;
        for (std::size_t i = 0; i < k; i++)
            len += std::snprintf(hex + len, sizeof hex - static_cast<std::size_t>(len),
                                 i == 0 ? "%02X" : " %02X",
                                 static_cast<unsigned char>(bytes_[done + i]));
        hex[len] = '\0';
        const auto at = static_cast<unsigned long long>(offset_ + done);
        if (!first_done_) {
            std::string shown;
            for (char c : text_) {
                const auto b = static_cast<unsigned char>(c);
                // A NUL left in would end the %s text early.
                if (b < 0x20 && c != '\t') c = '.';
                shown += c;
            }
            if (utf8_) {
                std::string converted;
                append_sjis_as_utf8(shown.data(), shown.size(), converted);
                shown.swap(converted);
            }
            put_format(out_, "%6lld  %08llX  %-*s  %s\n", static_cast<long long>(line_), at,
                       kColumn, hex, shown.c_str());
            first_done_ = true;
        } else {
            put_format(out_, "%6s  %08llX  %s\n", "", at, hex);
        }
        done += k;
    } while (done < bytes_.size());
    // Keeps offset_ matched to the first byte still held.
    offset_ += done;
    bytes_.erase(0, done);
}

} // namespace morvel::lint
