// A morvel source that assembles back to the bytes of any TAD stream: presets as SET lines,
// segments with their header rows and their body as a number block, character codes as text
// blocks, and whatever makes no well-formed item as raw words.
#include <cstring>

#include "src/revf.h"
#include "src/segsym.h"
#include "src/sjis.h"
#include "src/sptable.h"
#include "src/tcode.h"
#include "src/types.h"
#include "tad/stream.h"
#include "tad/views.h"

namespace morvel::dump {

namespace {

constexpr int kWordsPerLine = 8;
constexpr std::size_t kTextLine = 72; // bytes of a text block line before it is broken

using tad_format::load_le16;

// A header row: the keyword in the id column, the value from position 34 on.
void header_row(Writer& out, const char* keyword, const char* value) {
    put_format(out, "%-33s%s\n", keyword, value);
}

// Words as a number block; an odd last byte as a BYTE row, in a segment of its own when the
// words stand outside one (a BEGIN SEGMENT without header rows writes nothing itself).
void words(Writer& out, const unsigned char* p, std::size_t n, bool in_segment) {
    const std::size_t count = n / 2;
    if (count > 0) {
        put_format(out, "BEGIN ARRAY\n");
        for (std::size_t i = 0; i < count; i++) {
            put_format(out, "0x%04X%s", load_le16(p + 2 * i),
                       (i + 1) % kWordsPerLine == 0 || i + 1 == count ? "\n" : " ");
        }
        put_format(out, "END ARRAY\n");
    }
    if (n % 2 != 0) {
        if (!in_segment) put_format(out, "BEGIN SEGMENT\n");
        put_format(out, "        BYTE      last byte      0x%02X\n", p[n - 1]);
        if (!in_segment) put_format(out, "END SEGMENT\n");
    }
}

// Whether the header rows ID: and LEN: reproduce the header: a standard header for lengths up
// to 65534, a large one from 65535 to 2^31 - 1.
bool header_rows_fit(const tad::Item& item) {
    if (item.truncated) return false;
    return item.large ? item.length >= tad_format::kLongLength && item.length <= 0x7FFFFFFF
                      : item.length < tad_format::kLongLength;
}

void segment(Writer& out, const tad::Item& item) {
    const char* symbol = seg_symbol_name(static_cast<SCODE>(item.id & 0xFF));
    if (const char* preset = preset_of(item.bytes, item.size)) {
        put_format(out, "// %08zx  preset %s\nSET %s\n", item.offset, preset, preset);
        return;
    }
    if (!header_rows_fit(item)) {
        put_format(out, "// %08zx  segment 0x%04X%s%s: %s, written as raw words\n", item.offset,
                   item.id, symbol != nullptr ? " " : "", symbol != nullptr ? symbol : "",
                   item.truncated ? "cut short by the end of the file"
                                  : "a header that LEN: cannot give");
        words(out, item.bytes, item.size, false);
        return;
    }
    put_format(out, "// %08zx  segment 0x%04X, %u bytes\n", item.offset, item.id, item.length);
    put_format(out, "BEGIN SEGMENT\n");
    char value[16];
    if (symbol != nullptr) {
        header_row(out, "ID:", symbol);
    } else {
        std::snprintf(value, sizeof value, "0x%02X", item.id & 0xFF);
        header_row(out, "ID:", value);
    }
    std::snprintf(value, sizeof value, "%u", item.length);
    header_row(out, "LEN:", value);
    const unsigned char* body = item.body();
    std::size_t n = item.body_size();
    if (tad::has_fusen(item.id) && n >= 2) {
        std::snprintf(value, sizeof value, "0x%02X", body[1]);
        header_row(out, "SUBID:", value);
        std::snprintf(value, sizeof value, "0x%02X", body[0]);
        header_row(out, "ATTR:", value);
        body += 2;
        n -= 2;
    }
    words(out, body, n, true);
    put_format(out, "END SEGMENT\n");
}

// One code as a text block item: a Shift_JIS character, a mnemonic, a reference, or a
// hexadecimal token. Tokens are followed by a blank; characters need none.
std::size_t text_item(std::uint16_t code, char* out) {
    if (const std::uint16_t sjis = jistojms(code); sjis != 0) {
        out[0] = static_cast<char>(sjis >> 8);
        out[1] = static_cast<char>(sjis & 0xFF);
        return 2;
    }
    const char* name = mnemonic_of(code);
    if (name == nullptr) name = reference_of(code);
    if (name != nullptr) return static_cast<std::size_t>(std::snprintf(out, 16, "%s ", name));
    return static_cast<std::size_t>(std::snprintf(out, 16, "0x%04X ", code));
}

void codes(Writer& out, const tad::Item& item) {
    put_format(out, "// %08zx  text, %zu codes\nBEGIN TCODE\n", item.offset, item.words());
    char line[kTextLine + 16];
    std::size_t len = 0;
    for (std::size_t i = 0; i < item.words(); i++) {
        len += text_item(load_le16(item.bytes + 2 * i), line + len);
        if (len >= kTextLine) {
            out.put(line, len);
            out.put("\n", 1);
            len = 0;
        }
    }
    if (len > 0) {
        out.put(line, len);
        out.put("\n", 1);
    }
    put_format(out, "END TCODE\n");
}

} // namespace

void source(const unsigned char* data, std::size_t size, const char* name, Writer& out) {
    // The name goes into a comment line: no line end may break it and it must stay well short of
    // the 119 characters after which the rest of a line would be read as a line of its own.
    char shown[48];
    std::size_t n = 0;
    for (; name[n] != '\0' && n + 1 < sizeof shown; n++)
        shown[n] = static_cast<unsigned char>(name[n]) < 0x20 ? '?' : name[n];
    shown[n] = '\0';
    put_format(out, "// %s: %zu bytes of TAD, as a morvel source (written by taddump)\n", shown,
               size);
    put_format(out, "//      1-8     9-18      19-33          34-\n");
    put_format(out, "BEGIN TAD\n");
    tad::Stream stream(data, size);
    tad::Item item;
    while (stream.next(item)) {
        switch (item.kind) {
        case tad::Kind::segment:
            segment(out, item);
            break;
        case tad::Kind::codes:
            codes(out, item);
            break;
        case tad::Kind::odd_byte:
            put_format(out, "// %08zx  odd last byte\n", item.offset);
            words(out, item.bytes, 1, false);
            break;
        }
    }
    put_format(out, "END TAD\n");
}

} // namespace morvel::dump
