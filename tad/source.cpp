// A morvel source that assembles back to the bytes of any TAD stream: presets as SET lines,
// segments with their header rows and their body as a number block, character codes and
// language specifiers as text blocks, and whatever makes no well-formed item (or is read in
// pieces, so that its end is not known when it starts) as raw words. Written as it is read.
#include <cstring>

#include "src/segsym.h"
#include "src/sjis.h"
#include "src/sptable.h"
#include "src/tcode.h"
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

void byte_row(Writer& out, unsigned char b, bool in_segment) {
    if (!in_segment) put_format(out, "BEGIN SEGMENT\n"); // writes nothing itself
    put_format(out, "        BYTE      last byte      0x%02X\n", b);
    if (!in_segment) put_format(out, "END SEGMENT\n");
}

// Whether the header rows ID: and LEN: reproduce the header: a standard header for lengths up
// to 65534, a large one from 65535 to 2^31 - 1.
bool header_rows_fit(const tad::Segment& seg) {
    if (seg.truncated) return false;
    return seg.large ? seg.length >= tad_format::kLongLength && seg.length <= 0x7FFFFFFF
                     : seg.length < tad_format::kLongLength;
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

class SourceView final : public tad::Document {
  public:
    explicit SourceView(Writer& out) : out_(out) {}

    void characters(const tad::Chars& ch) override {
        if (ch.depth > 0) return;
        open_text(ch.offset);
        for (std::size_t i = 0; i < ch.count; i++) code(ch.codes[i]);
    }

    void language(const tad::Language& l) override {
        if (l.depth > 0) return;
        open_text(l.offset);
        for (std::uint64_t i = 0; i < l.prefix; i++) code(0xFEFE);
        if (l.complete) code(l.last);
    }

    void segment_begin(const tad::Segment& seg) override;

    void raw(const tad::Segment& seg, const tad::Raw& r) override {
        if (seg.depth > 0 || r.reason != tad::RawReason::too_large) return;
        words(r.bytes, r.size);
    }

    void segment_end(const tad::Segment& seg) override {
        if (seg.depth > 0 || !pieces_) return;
        end_array();
        pieces_ = false;
    }

    void odd_byte(std::uint64_t offset, int depth, unsigned char byte) override {
        if (depth > 0) return;
        close_text();
        put_format(out_, "// %08llx  odd last byte\n", static_cast<unsigned long long>(offset));
        byte_row(out_, byte, false);
    }

    void finish() { close_text(); }

    bool stopped() const override { return out_.failed(); }

  private:
    void whole_segment(const tad::Segment& seg);
    void raw_segment(const tad::Segment& seg, const char* why);

    void open_text(std::uint64_t offset) {
        if (text_) return;
        put_format(out_, "// %08llx  text\nBEGIN TCODE\n", static_cast<unsigned long long>(offset));
        text_ = true;
    }
    void code(std::uint16_t c) {
        len_ += text_item(c, line_ + len_);
        if (len_ >= kTextLine) flush_line();
    }
    void flush_line() {
        if (len_ == 0) return;
        out_.put(line_, len_);
        out_.put("\n", 1);
        len_ = 0;
    }
    void close_text() {
        if (!text_) return;
        flush_line();
        put_format(out_, "END TCODE\n");
        text_ = false;
    }

    // Words of a number block, eight to a line, across calls; an odd last byte waits for
    // end_array.
    void words(const unsigned char* p, std::size_t n) {
        if (!array_) {
            put_format(out_, "BEGIN ARRAY\n");
            array_ = true;
        }
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            if (column_ == kWordsPerLine) {
                out_.put("\n", 1);
                column_ = 0;
            }
            put_format(out_, column_ == 0 ? "0x%04X" : " 0x%04X", load_le16(p + i));
            column_++;
        }
        if (n % 2 != 0) {
            odd_ = true;
            last_ = p[n - 1];
        }
    }
    void end_array(bool in_segment = false) {
        if (array_) {
            if (column_ > 0) out_.put("\n", 1);
            put_format(out_, "END ARRAY\n");
        }
        if (odd_) byte_row(out_, last_, in_segment);
        array_ = odd_ = false;
        column_ = 0;
    }

    Writer& out_;
    bool text_ = false;
    char line_[kTextLine + 16];
    std::size_t len_ = 0;
    bool array_ = false, odd_ = false, pieces_ = false;
    int column_ = 0;
    unsigned char last_ = 0;
};

void SourceView::segment_begin(const tad::Segment& seg) {
    if (seg.depth > 0) return;
    close_text();
    const auto at = static_cast<unsigned long long>(seg.offset);
    if (seg.preset != nullptr) {
        put_format(out_, "// %08llx  preset %s\nSET %s\n", at, seg.preset, seg.preset);
    } else if (seg.header_cut) {
        raw_segment(seg, "cut short in its header");
        end_array();
    } else if (!seg.whole) {
        raw_segment(seg, "read in pieces");
        pieces_ = true;
    } else if (!header_rows_fit(seg)) {
        raw_segment(seg, seg.truncated ? "cut short by the end of the file"
                                       : "a header that LEN: cannot give");
        words(seg.body, static_cast<std::size_t>(seg.present));
        end_array();
    } else {
        whole_segment(seg);
    }
}

// The header as raw words; the body follows in the same number block.
void SourceView::raw_segment(const tad::Segment& seg, const char* why) {
    put_format(out_, "// %08llx  segment 0x%04X%s%s: %s, written as raw words\n",
               static_cast<unsigned long long>(seg.offset), seg.id,
               seg.symbol != nullptr ? " " : "", seg.symbol != nullptr ? seg.symbol : "", why);
    words(seg.header, seg.header_size);
}

void SourceView::whole_segment(const tad::Segment& seg) {
    put_format(out_, "// %08llx  segment 0x%04X, %u bytes\nBEGIN SEGMENT\n",
               static_cast<unsigned long long>(seg.offset), seg.id, seg.length);
    char value[16];
    if (seg.symbol != nullptr) {
        header_row(out_, "ID:", seg.symbol);
    } else {
        std::snprintf(value, sizeof value, "0x%02X", seg.id & 0xFF);
        header_row(out_, "ID:", value);
    }
    std::snprintf(value, sizeof value, "%u", seg.length);
    header_row(out_, "LEN:", value);
    const unsigned char* body = seg.body;
    auto n = static_cast<std::size_t>(seg.present);
    if (seg.fusen) {
        std::snprintf(value, sizeof value, "0x%02X", seg.subid);
        header_row(out_, "SUBID:", value);
        std::snprintf(value, sizeof value, "0x%02X", seg.attr);
        header_row(out_, "ATTR:", value);
        body += tad_format::kFusenSize;
        n -= tad_format::kFusenSize;
    }
    if (n > 0) words(body, n);
    end_array(true);
    put_format(out_, "END SEGMENT\n");
}

} // namespace

Result source(Input& in, const char* name, Writer& out, const tad::WalkOptions& walk) {
    // The name goes into comment lines: no line end may break it and it must stay well short of
    // the 119 characters after which the rest of a line would be read as a line of its own.
    char shown[48];
    std::size_t n = 0;
    for (; name[n] != '\0' && n + 1 < sizeof shown; n++)
        shown[n] = static_cast<unsigned char>(name[n]) < 0x20 ? '?' : name[n];
    shown[n] = '\0';
    put_format(out, "// %s: TAD as a morvel source (written by taddump)\n", shown);
    put_format(out, "//      1-8     9-18      19-33          34-\n");
    put_format(out, "BEGIN TAD\n");
    SourceView view(out);
    Result r;
    r.walk = tad::walk(in, view, walk);
    view.finish();
    put_format(out, "END TAD\n");
    put_format(out, "// %s: %llu bytes of TAD\n", shown,
               static_cast<unsigned long long>(r.walk.size));
    return r;
}

} // namespace morvel::dump
