// What the views of a TAD stream share: names from the assembler's tables, and characters.
#include "tad/views.h"

#include <cstdio>
#include <cstring>
#include <iconv.h>

#include "src/revf.h"
#include "src/sjis.h"
#include "src/sptable.h"
#include "src/tcode.h"
#include "tad/stream.h"

namespace morvel::dump {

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
                std::size_t ol = 3;
                if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0)
                    utf8[row * 94 + cell][0] = '\0';
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        iconv_close(cd);
    }
};

} // namespace

int utf8_of_jis(std::uint16_t code, char* out) {
    static const JisTable table;
    const unsigned row = code >> 8, cell = code & 0xFF;
    out[0] = '\0';
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return 0;
    std::memcpy(out, table.utf8[(row - 0x21) * 94 + (cell - 0x21)], 4);
    out[3] = '\0';
    return static_cast<int>(std::strlen(out));
}

namespace {

// The rows of the character reference table with a code, sorted by code, for looking codes up.
struct CodeIndex {
    struct Entry {
        std::uint16_t code;
        std::uint8_t row;
    };
    Entry entries[std::size(spt)]{};
    int count = 0;
    CodeIndex() {
        for (int i = 0; i < static_cast<int>(std::size(spt)); i++) {
            if (spt[i].tc == 0) continue;
            int j = count++;
            // The first row of a code wins; insertion keeps the order stable.
            while (j > 0 && entries[j - 1].code > spt[i].tc) {
                entries[j] = entries[j - 1];
                j--;
            }
            entries[j] = {spt[i].tc, static_cast<std::uint8_t>(i)};
        }
    }
    // The row of a code, or -1.
    int row_of(std::uint16_t code) const {
        int lo = 0, hi = count;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (entries[mid].code < code) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo < count && entries[lo].code == code ? entries[lo].row : -1;
    }
};

int reference_row(std::uint16_t code) {
    static const CodeIndex index;
    return index.row_of(code);
}

} // namespace

int latin1_of_code(std::uint16_t code) {
    // Rows 1 to 4 stand for > < & and the quotation mark; the others for 161 to 255 in order.
    constexpr int kNamedOnly[] = {'>', '<', '&', '"'};
    const int row = reference_row(code);
    if (row < 0) return -1;
    return row < 4 ? kNamedOnly[row] : 161 + (row - 4);
}

const char* mnemonic_of(std::uint16_t code) {
    for (const Mnemonic& m : kMnemonics)
        if (m.code == code) return m.name;
    return nullptr;
}

const char* reference_of(std::uint16_t code) {
    const int row = reference_row(code);
    if (row < 0) return nullptr;
    return spt[row].mnemonic[0] != '\0' ? spt[row].mnemonic : spt[row].decimal;
}

const char* preset_of(const unsigned char* bytes, std::size_t size) {
    for (const Preset& p : kPresets)
        if (p.size == size && std::memcmp(p.form, bytes, size) == 0) return p.name;
    return nullptr;
}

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
            if (item.header_size < (item.large ? 8u : 4u)) {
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
