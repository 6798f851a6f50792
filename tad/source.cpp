// A morvel source that assembles back to the bytes of any TAD stream, written as a person would
// write it: presets as SET lines; each decoded segment as its header rows and a typed data row
// per field, with remarks; text one line per paragraph; the nested stream of an overlay as rows
// and text blocks inside its segment. Only what nothing decodes (application data, unknown,
// malformed or trailing bytes), and what is read in pieces, so that its end is not known when
// it starts, stays as words. Written as it is read.
#include <cstring>

#include "src/tad_format.h"
#include "tad/charset.h"
#include "tad/source_rows.h"
#include "tad/views.h"

namespace morvel::dump {

namespace {

using source_view::Note;
using source_view::Rows;
using source_view::Sink;
namespace f = tad::field;

// Whether the header rows ID: and LEN: reproduce the header: a standard header for lengths up
// to 65534, a large one from 65535 to 2^31 - 1.
bool header_rows_fit(const tad::Segment& seg) {
    if (seg.truncated) return false;
    return seg.large ? seg.length >= tad_format::kLongLength && seg.length <= 0x7FFFFFFF
                     : seg.length < tad_format::kLongLength;
}

const char* raw_reason(const tad::Raw& r) {
    switch (r.reason) {
    case tad::RawReason::unknown:
        return "not decoded";
    case tad::RawReason::malformed:
        return "malformed";
    case tad::RawReason::extra:
        return "extra bytes";
    case tad::RawReason::cut_short:
        return "cut short";
    case tad::RawReason::too_large:
        return "read in pieces";
    case tad::RawReason::private_data:
        return "application data";
    }
    return "";
}

class SourceView final : public tad::Document {
  public:
    explicit SourceView(Writer& out) : sink_(out) {}

    void characters(const tad::Chars& ch) override {
        if (skip_) return;
        open_text(ch.offset, ch.depth);
        for (std::size_t i = 0; i < ch.count; i++) sink_.code(ch.codes[i]);
    }

    void language(const tad::Language& l) override {
        if (skip_) return;
        open_text(l.offset, l.depth);
        if (l.complete) {
            const tad::Plane p = l.plane();
            const int n = tad::plane_number(p);
            if (n >= 0) {
                sink_.text_note("0x%04X: plane %d%s", l.last, n,
                                p == tad::kSystemPlane ? ", the system script" : "");
            } else {
                sink_.text_note("a language specifier of %llu words: plane (%llu, 0x%02X)",
                                static_cast<unsigned long long>(l.words()),
                                static_cast<unsigned long long>(p.iter), p.code & 0xFF);
            }
        } else {
            sink_.text_note("0xFEFE with no final word");
        }
        for (std::uint64_t i = 0; i < l.prefix; i++) sink_.code(0xFEFE);
        if (l.complete) sink_.code(l.last);
    }

    void segment_begin(const tad::Segment& seg) override;
    void item(const tad::Segment& seg, const tad::Item& item) override;
    void raw(const tad::Segment& seg, const tad::Raw& r) override;
    void segment_end(const tad::Segment& seg) override;

    void odd_byte(std::uint64_t offset, int depth, unsigned char byte) override {
        if (skip_) return;
        sink_.close_blocks(open_);
        sink_.comment("%08llx  odd last byte", static_cast<unsigned long long>(offset));
        sink_.last_byte(byte, open_ && depth > 0);
    }

    void finish() { sink_.close_blocks(false); }

    bool stopped() const override { return sink_.failed(); }

  private:
    void open_text(std::uint64_t offset, int depth) {
        if (sink_.in_text()) return;
        char heading[48];
        std::snprintf(heading, sizeof heading, "%08llx  text%s",
                      static_cast<unsigned long long>(offset), depth > 0 ? " of the overlay" : "");
        sink_.open_text(heading);
    }
    void raw_segment(const tad::Segment& seg, const char* why);
    void header_rows(const tad::Segment& seg, const Note& note);
    void nested_header_rows(const tad::Segment& seg, const Note& note);
    void header_once(const tad::Segment& seg, const Note& note) {
        if (pending_ != &seg) return;
        pending_ = nullptr;
        if (seg.depth == 0) {
            header_rows(seg, note);
        } else {
            nested_header_rows(seg, note);
        }
    }
    // The body after the fusen word, which the header rows give.
    static std::size_t fields_start(const tad::Segment& seg) {
        return seg.fusen ? tad_format::kFusenSize : 0;
    }

    Sink sink_;
    bool open_ = false;   // a segment of the stream is open: nested items go into it
    bool skip_ = false;   // a preset or a segment written as words: its items are written
    bool pieces_ = false; // a body read in pieces, its words across raw calls
    const tad::Segment* pending_ = nullptr; // whose header rows wait for the ATTR: remark
    const tad::Segment* rowed_ = nullptr;   // whose fields Rows wrote, extra bytes included
};

void SourceView::segment_begin(const tad::Segment& seg) {
    if (skip_) return;
    const auto at = static_cast<unsigned long long>(seg.offset);
    if (seg.depth > 0) {
        if (!open_) return;
        sink_.close_blocks(true);
        sink_.comment("%08llx  segment 0x%04X%s%s of the overlay%s%s", at, seg.id,
                      seg.symbol != nullptr ? " " : "", seg.symbol != nullptr ? seg.symbol : "",
                      seg.kind != nullptr ? ": " : "", seg.kind != nullptr ? seg.kind : "");
        pending_ = &seg;
        return;
    }
    sink_.close_blocks(false);
    if (seg.preset != nullptr) {
        sink_.comment("%08llx  preset %s", at, seg.preset);
        put_format(sink_.out(), "SET %s\n", seg.preset);
        skip_ = true;
    } else if (seg.header_cut) {
        raw_segment(seg, "cut short in its header");
        sink_.close_words(false);
    } else if (!seg.whole) {
        raw_segment(seg, "read in pieces");
        pieces_ = true;
    } else if (!header_rows_fit(seg)) {
        raw_segment(seg, seg.truncated ? "cut short by the end of the file"
                                       : "a header that LEN: cannot give");
        sink_.words(seg.body, static_cast<std::size_t>(seg.present));
        sink_.close_words(false);
        skip_ = true;
    } else {
        sink_.comment("%08llx  segment 0x%04X%s%s%s%s, %u bytes", at, seg.id,
                      seg.symbol != nullptr ? " " : "", seg.symbol != nullptr ? seg.symbol : "",
                      seg.kind != nullptr ? ": " : "", seg.kind != nullptr ? seg.kind : "",
                      seg.length);
        put_format(sink_.out(), "BEGIN SEGMENT\n");
        open_ = true;
        pending_ = &seg;
    }
}

// The header as words; the body follows in the same number block.
void SourceView::raw_segment(const tad::Segment& seg, const char* why) {
    sink_.comment("%08llx  segment 0x%04X%s%s: %s, written as words",
                  static_cast<unsigned long long>(seg.offset), seg.id,
                  seg.symbol != nullptr ? " " : "", seg.symbol != nullptr ? seg.symbol : "", why);
    sink_.open_words("");
    sink_.words(seg.header, seg.header_size);
}

void SourceView::header_rows(const tad::Segment& seg, const Note& note) {
    char value[16];
    if (seg.symbol != nullptr) {
        sink_.header("ID:", seg.symbol);
    } else {
        std::snprintf(value, sizeof value, "0x%02X", seg.id & 0xFF);
        sink_.header("ID:", value);
    }
    std::snprintf(value, sizeof value, "%u", seg.length);
    sink_.header("LEN:", value);
    if (!seg.fusen) return;
    std::snprintf(value, sizeof value, "0x%02X", seg.subid);
    sink_.header("SUBID:", value, seg.kind != nullptr ? seg.kind : "sub-ID not described");
    std::snprintf(value, sizeof value, "0x%02X", seg.attr);
    sink_.header("ATTR:", value, note.text);
}

// A segment in an overlay body: its header and fusen word as data rows of the enclosing one.
void SourceView::nested_header_rows(const tad::Segment& seg, const Note& note) {
    Rows header(sink_, seg.header, seg.header_size);
    header.hex16(f::segment, seg.symbol != nullptr ? seg.symbol : "no symbol");
    if (seg.large) {
        header.hex16(f::length, "a 32-bit length follows");
        header.uqbyte(f::length);
    } else {
        header.udbyte(f::length);
    }
    header.finish("the header, cut short");
    if (!seg.fusen) return;
    Rows fusen(sink_, seg.body, tad_format::kFusenSize);
    fusen.byte(f::seg_attr, note.text);
    fusen.byte(f::seg_subid, seg.kind != nullptr ? seg.kind : "sub-ID not described");
}

void SourceView::item(const tad::Segment& seg, const tad::Item& item) {
    if (skip_ || !open_) return;
    Note note;
    source_view::attr_note(item, note);
    header_once(seg, note);
    const std::size_t start = fields_start(seg);
    Rows rows(sink_, seg.body + start, static_cast<std::size_t>(seg.present) - start);
    source_view::item_rows(item, rows);
    rows.finish("after the decoded fields");
    rowed_ = &seg;
}

void SourceView::raw(const tad::Segment& seg, const tad::Raw& r) {
    if (skip_) return;
    if (seg.depth == 0 && pieces_) {
        sink_.words(r.bytes, r.size);
        return;
    }
    if (!open_ || (&seg == rowed_ && r.reason == tad::RawReason::extra)) return;
    header_once(seg, Note{});
    // The fusen word is in the header rows already.
    const std::size_t skip = r.at == 0 && seg.whole ? fields_start(seg) : 0;
    Note why;
    why.set("%s", raw_reason(r));
    if (r.detail[0] != '\0' && r.reason != tad::RawReason::private_data) why.add("%s", r.detail);
    if (r.size <= skip) {
        // No bytes to write as words; a body too short for its layout is still said to be.
        if (r.reason == tad::RawReason::malformed) {
            sink_.close_blocks(true);
            sink_.comment("%s", why.text);
        }
        return;
    }
    Rows rows(sink_, r.bytes + skip, r.size - skip);
    rows.rest_as_words(why.text);
}

void SourceView::segment_end(const tad::Segment& seg) {
    if (seg.depth > 0) {
        if (!skip_ && open_) header_once(seg, Note{});
        if (&seg == rowed_) rowed_ = nullptr;
        return;
    }
    if (pieces_) {
        sink_.close_words(false);
        pieces_ = false;
    } else if (skip_) {
        skip_ = false;
    } else if (open_) {
        header_once(seg, Note{});
        sink_.close_blocks(true);
        put_format(sink_.out(), "END SEGMENT\n");
        open_ = false;
    }
    rowed_ = nullptr;
    pending_ = nullptr;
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
