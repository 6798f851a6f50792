// The listing of a TAD stream: one line per item, with its offset.
#include <cstring>

#include "src/revf.h"
#include "src/segsym.h"
#include "src/sjis.h"
#include "src/sptable.h"
#include "src/tcode.h"
#include "tad/archive.h"
#include "tad/stream.h"
#include "tad/views.h"

namespace morvel::dump {

namespace {

constexpr int kHexPerLine = 16;
constexpr int kCodesPerLine = 32;
const char* const kIndent = "          ";

using tad_format::load_le16;
using tad_format::load_le16s;

void hex_body(const tad::Item& item, Writer& out) {
    const unsigned char* b = item.body();
    const std::size_t n = item.body_size();
    for (std::size_t i = 0; i < n; i += kHexPerLine) {
        put_format(out, "%s%s %08zx ", kIndent, i == 0 ? "body" : "    ", i);
        for (std::size_t j = i; j < n && j < i + kHexPerLine; j++) put_format(out, " %02x", b[j]);
        put_format(out, "\n");
    }
}

void rect(Writer& out, const char* name, const unsigned char* p) {
    put_format(out, "%s {%d,%d,%d,%d}", name, load_le16s(p), load_le16s(p + 2), load_le16s(p + 4),
               load_le16s(p + 6));
}

// One character code as text: a JIS X 0208 character, a reference's Latin-1 character, a
// mnemonic, or its value.
void code_text(std::uint16_t code, bool utf8, Writer& out) {
    char ch[4];
    if (utf8_of_jis(code, ch) > 0) {
        if (utf8) {
            out.put(ch, std::strlen(ch));
        } else {
            const auto sjis = jistojms(code);
            const char two[2] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
            out.put(two, 2);
        }
    } else if (int latin = latin1_of_code(code); latin >= 0) {
        if (latin >= 0x80 && !utf8) {
            put_format(out, "%s", reference_of(code)); // Shift_JIS has no Latin-1 letters
        } else {
            put_latin1_utf8(latin, out);
        }
    } else if (const char* m = mnemonic_of(code)) {
        put_format(out, "[%s]", m);
    } else if (tad::is_language(code)) {
        put_format(out, "[lang 0x%04X]", code);
    } else {
        put_format(out, "[0x%04X]", code);
    }
}

void codes(const tad::Item& item, bool utf8, Writer& out) {
    const std::size_t n = item.words();
    put_format(out, "%08zx  text, %zu code%s\n", item.offset, n, n == 1 ? "" : "s");
    for (std::size_t i = 0; i < n; i += kCodesPerLine) {
        put_format(out, "%s%08zx  ", kIndent, item.offset + 2 * i);
        for (std::size_t j = i; j < n && j < i + kCodesPerLine; j++)
            code_text(load_le16(item.bytes + 2 * j), utf8, out);
        put_format(out, "\n");
    }
}

// The fields of the common bodies.
void decoded(const tad::Item& item, bool utf8, Writer& out) {
    const unsigned char* b = item.body();
    const std::size_t n = item.body_size();
    if (item.id == seg_word(seg_id::TS_TEXT) && n >= 22) {
        put_format(out, "%s", kIndent);
        rect(out, "view", b);
        rect(out, "  draw", b + 8);
        put_format(out, "  units %d %d  language 0x%04X\n", load_le16s(b + 16), load_le16s(b + 18),
                   load_le16(b + 20));
        return;
    }
    if (!tad::has_fusen(item.id) || n < 2) return;
    const unsigned attr = b[0], subid = b[1];
    put_format(out, "%sfusen attr 0x%02x subid 0x%02x\n", kIndent, attr, subid);
    const unsigned char* w = b + 2;
    const std::size_t words = (n - 2) / 2;
    auto word_list = [&](const char* what, std::size_t from) {
        put_format(out, "%s%s:", kIndent, what);
        for (std::size_t i = from; i < words; i++) put_format(out, " %u", load_le16(w + 2 * i));
        put_format(out, "\n");
    };
    if (item.id == seg_word(seg_id::TS_TPAGE) && subid == 0) {
        word_list("page form", 0);
    } else if (item.id == seg_word(seg_id::TS_TPAGE) && subid == 1) {
        word_list("margins", 0);
    } else if (item.id == seg_word(seg_id::TS_TRULER) && subid == 2 && words >= 6) {
        put_format(out, "%stab stops (%u):", kIndent, load_le16(w + 10));
        for (std::size_t i = 6; i < words; i++) put_format(out, " %u", load_le16(w + 2 * i));
        put_format(out, "\n");
    } else if (item.id == seg_word(seg_id::TS_TATTR) && attr == 0x11 &&
               (subid == 8 || subid == 9)) {
        put_format(out, "%skinsoku, not at line %s: ", kIndent, subid == 8 ? "start" : "end");
        for (std::size_t i = 0; i < words; i++) code_text(load_le16(w + 2 * i), utf8, out);
        put_format(out, "\n");
    }
}

void segment(const tad::Item& item, bool utf8, Writer& out) {
    const char* symbol = seg_symbol_name(static_cast<SCODE>(item.id & 0xFF));
    put_format(out, "%08zx  segment 0x%04X %s", item.offset, item.id,
               symbol != nullptr ? symbol : "");
    if (item.header_cut()) {
        put_format(out, ", header cut short after %zu bytes\n", item.header_size);
        return;
    }
    put_format(out, ", %u bytes, %s header", item.length, item.large ? "large" : "standard");
    if (item.truncated) put_format(out, ", only %zu present", item.body_size());
    if (const char* preset = preset_of(item.bytes, item.size))
        put_format(out, "  = SET %s", preset);
    put_format(out, "\n");
    decoded(item, utf8, out);
    if (item.id == seg_word(seg_id::TS_DFUSEN) &&
        tad::is_archive_carrier(item.body(), item.body_size())) {
        put_format(out, "%sbody: a packed archive, listed after the stream\n", kIndent);
        return;
    }
    hex_body(item, out);
}

} // namespace

void list(const unsigned char* data, std::size_t size, bool utf8, Writer& out) {
    put_format(out, "offset    item\n");
    if (size == 0) put_format(out, "00000000  empty\n");
    tad::Stream stream(data, size);
    tad::Item item;
    while (stream.next(item)) {
        switch (item.kind) {
        case tad::Kind::segment:
            segment(item, utf8, out);
            break;
        case tad::Kind::codes:
            codes(item, utf8, out);
            break;
        case tad::Kind::odd_byte:
            put_format(out, "%08zx  odd byte 0x%02x\n", item.offset, item.bytes[0]);
            break;
        }
    }
}

} // namespace morvel::dump
