// What the views of a TAD stream share: characters in UTF-8, and the check of a stream.
#include "tad/views.h"

#include <cstdio>
#include <cstring>
#include <iconv.h>

#include "src/sjis.h"
#include "tad/stream.h"

namespace morvel::dump {

// Takes a code from 0 to 0xFF. Below 0x80 the byte stands for itself; above, the top two bits go
// into the first byte and the low six into the second: 0xE9 becomes 0xC3 0xA9.
void put_latin1_utf8(int latin, Writer& out) {
    if (latin < 0x80) {
        const char c = static_cast<char>(latin);
        out.put(&c, 1);
    } else {
        const char two[2] = {static_cast<char>(0xC0 | latin >> 6),
                             static_cast<char>(0x80 | (latin & 0x3F))};
        out.put(two, 2);
    }
}

namespace {

// The 94 x 94 cells of JIS X 0208 in UTF-8, made once with the system's converter.
struct JisTable {
    // Starts zeroed, so if the converter cannot be opened every cell stays an empty string. Each
    // cell has room for three bytes of UTF-8 and a closing zero.
    char utf8[94 * 94][4]{};
    JisTable() {
        iconv_t cd = iconv_open("UTF-8", "SHIFT_JIS");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (unsigned row = 0; row < 94; row++) {
            for (unsigned cell = 0; cell < 94; cell++) {
                const auto sjis =
                    jistojms(static_cast<std::uint16_t>((row + 0x21) << 8 | (cell + 0x21)));
                char in[2] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
                char* ip = in;
                std::size_t il = 2;
                char* op = utf8[row * 94 + cell];
                // Only three of the four bytes are offered to iconv, which keeps the last one
                // zero.
                std::size_t ol = 3;
                // A cell that fails or is not fully read is emptied, so no partial result remains.
                if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0)
                    utf8[row * 94 + cell][0] = '\0';
                // Resets the converter so that a failed cell cannot affect the next.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        iconv_close(cd);
    }
};

} // namespace

// Needs four bytes at out and returns the length without the zero. Codes outside 0x21 to 0x7E in
// either byte, and cells without a character, give 0 and an empty string. The table is built on
// the first call.
int utf8_of_jis(std::uint16_t code, char* out) {
    static const JisTable table;
    const unsigned row = code >> 8, cell = code & 0xFF;
    out[0] = '\0';
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return 0;
    std::memcpy(out, table.utf8[(row - 0x21) * 94 + (cell - 0x21)], 4);
    out[3] = '\0';
    return static_cast<int>(std::strlen(out));
}

// Returns the number of problems written, 0 if none were found; an empty file counts as one.
int check(const unsigned char* data, std::size_t size, Writer& out) {
    int problems = 0;
    if (size == 0) {
        put_format(out, "empty file: no TAD data\n");
        return 1;
    }
    tad::Stream stream(data, size);
    tad::Item item;
    while (stream.next(item)) {
        if (item.kind == tad::Kind::odd_byte) {
            put_format(out, "offset 0x%08zx: odd byte count: a last byte that makes no word\n",
                       item.offset);
            problems++;
        } else if (item.kind == tad::Kind::segment && item.truncated) {
            if (item.header_cut()) {
                put_format(out, "offset 0x%08zx: segment 0x%04X cut short in its header\n",
                           item.offset, item.id);
            } else {
                put_format(out, "offset 0x%08zx: segment 0x%04X declares %u bytes, %zu present\n",
                           item.offset, item.id, item.length, item.body_size());
            }
            problems++;
        }
    }
    return problems;
}

} // namespace morvel::dump
