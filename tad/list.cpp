// The listing of a TAD stream: one line per item with its offset, segments with their decoded
// fields below them, nested items indented under their parent.
#include <cstdio>
#include <cstring>

#include "src/sjis.h"
#include "src/sptable.h"
#include "src/tcode.h"
#include "tad/list_fields.h"
#include "tad/views.h"

namespace morvel::dump {

namespace listing {

namespace {

// Used by hex() both as the row length and as the step between rows, so each row's printed
// position is 16 above the one before.
constexpr int kHexPerLine = 16;
// Eight offset digits and two spaces, as start() prints them, fill ten columns, so a field line
// begins right under the text of an item at the same depth.
constexpr int kFieldIndent = 10;

// Two columns per nesting level. start() works out the same 2 * depth by itself, so a change here
// has to be made there too or field lines drift away from their items.
int indent_of(int depth) {
    return 2 * depth;
}

// A plane without a number (negative result) is shown by the two values that identify it, the iter
// count and the low byte of the code, instead of a number and a specifier.
std::string plane_text(const tad::Plane& p) {
    std::string s;
    const int n = tad::plane_number(p);
    if (n >= 0) {
        appendf(s, "plane %d (0xFE%02X)", n, p.code);
    } else {
        appendf(s, "plane (%llu, 0x%02X)", static_cast<unsigned long long>(p.iter), p.code & 0xFF);
    }
    // The planes that pass without the note form a fixed list, and the code map is not asked. If
    // the map gains a plane, this test has to gain it too.
    if (!(p == tad::kSystemPlane) && !(p == tad::Plane{0, 0x30}) && !(p == tad::Plane{0, 0x31}))
        s += ", no known mapping";
    return s;
}

} // namespace

// Formats into a 512-byte stack buffer and adds the result to what s already holds, so calls can
// be chained to build up one line. One call adds at most 511 characters.
void appendf(std::string& s, const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // vsnprintf returns the length the full text would need, not what it stored, so the count is
    // capped at the buffer less its terminator: a return of 600 appends 511 characters. Zero or a
    // negative return, which signals an error, leaves s as it was.
    if (n > 0)
        s.append(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n)
                                                               : sizeof buf - 1);
}

// The empty string is padded to the indent width, which at depth 2 is 10 + 4 = 14 columns. The
// text goes in as an argument and not as the format, so a percent sign in decoded text is printed
// as it is.
void line(const Context& c, const std::string& s) {
    put_format(c.out, "%*s%s\n", kFieldIndent + indent_of(c.seg.depth), "", s.c_str());
}

// Gives the kind alone, "fusen attr 0x01, subid 0x02" when a fusen has no kind, or the kind
// followed by "(attr 0x01, subid 0x02)" when it has both. "raw" remains for a segment with
// neither, so the result is not empty unless the kind itself is an empty string on a fusen-less
// segment that then also becomes "raw".
std::string heading(const Context& c) {
    std::string s;
    if (c.seg.kind != nullptr) s = c.seg.kind;
    if (c.seg.fusen) {
        appendf(s, "%sattr 0x%02x, subid 0x%02x%s", c.seg.kind != nullptr ? " (" : "fusen ",
                c.seg.attr, c.seg.subid, c.seg.kind != nullptr ? ")" : "");
    }
    if (s.empty()) s = "raw";
    return s;
}

// at is the position of p[0], and each row prints at + i. Twenty bytes at position 0 give a full
// row at 00000000 and a row of four at 00000010. The label stands on the first row and later rows
// pad it with blanks to keep the columns aligned. With n == 0 nothing is printed, not even the
// label.
void hex(const Context& c, const char* label, const unsigned char* p, std::size_t n,
         std::uint64_t at) {
    for (std::size_t i = 0; i < n; i += kHexPerLine) {
        std::string s;
        appendf(s, "%-4s %08llx ", i == 0 ? label : "", static_cast<unsigned long long>(at + i));
        for (std::size_t j = i; j < n && j < i + kHexPerLine; j++) appendf(s, " %02x", p[j]);
        line(c, s);
    }
}

std::string rect(const tad::Rect& r) {
    std::string s;
    appendf(s, "{%d,%d,%d,%d}", r.left, r.top, r.right, r.bottom);
    return s;
}

std::string point(const tad::Point& p) {
    std::string s;
    appendf(s, "(%d,%d)", p.x, p.y);
    return s;
}

// Both raw values are printed, but the explanation in brackets appears once when they are equal,
// since equal raw values decode alike.
std::string units(tad::Units h, tad::Units v) {
    std::string s;
    const auto one = [&s](tad::Units u) {
        if (u.per_inch()) {
            appendf(s, "%d dpi", u.dots());
        } else if (u.inherited()) {
            s += "inherited";
        } else {
            appendf(s, "%d dots per cm", u.dots());
        }
    };
    appendf(s, "%d %d (", h.raw, v.raw);
    one(h);
    if (h.raw != v.raw) {
        s += ", ";
        one(v);
    }
    s += ")";
    return s;
}

// The absolute form is tested first because it has no fraction to show. The fraction is printed as
// stored and not divided, so a zero denominator needs no arithmetic, just its own wording.
std::string scale(tad::Scale v) {
    std::string s;
    if (v.absolute()) {
        appendf(s, "%u coordinate units", v.value());
    } else if (v.denominator() == 0) {
        appendf(s, "%u/0 of the character size (B = 0: meaning not settled)", v.numerator());
    } else {
        appendf(s, "%u/%u of the character size", v.numerator(), v.denominator());
    }
    return s;
}

// The denominator is taken from the low byte of raw, so a stored 0 is shown as 0 and explained by
// the note.
std::string ratio(tad::Ratio r) {
    std::string s;
    appendf(s, "%u/%u", r.numerator(), r.raw & 0xFFu);
    if ((r.raw & 0xFF) == 0) s += " (B = 0 means 1)";
    return s;
}

std::string color(tad::Color c) {
    std::string s;
    if (c.is_rgb()) {
        appendf(s, "#%06x", c.rgb());
    } else if (c.is_index()) {
        appendf(s, "map index %u", c.index());
        // The table of system colours is read for indexes below 16 alone; index 20 prints just
        // "map index 20".
        if (c.index() < 16) appendf(s, " (system #%06x)", tad::kSystemColors[c.index()]);
    } else {
        // For other modes the whole raw word is kept in the listing, so no bits are lost to the
        // reader.
        appendf(s, "0x%08x (mode %u: not described)", c.raw, c.mode());
    }
    if (c.transparent()) s += " transparent";
    return s;
}

// The order of the tests matters: a mnemonic wins over the character, and codes without a
// printable form are taken out before either output encoding is tried. The utf8() call in the
// second test also fills ch, which the UTF-8 branch then appends.
void code_text(const Context& c, const tad::Plane& plane, std::uint16_t code, std::string& s) {
    char ch[8];
    if (const char* m = mnemonic_of(code)) {
        appendf(s, "[%s]", m);
    } else if (c.map.utf8(plane, code, ch) == 0 ||
               tad::is_terminal_control(c.map.unicode(plane, code))) {
        // Covers codes the map cannot convert and those that convert to a terminal control, so
        // that listing a stream does not send control characters to the terminal.
        appendf(s, "[0x%04X]", code);
    } else if (c.utf8) {
        s += ch;
    } else if (const std::uint16_t sjis = plane == tad::kSystemPlane ? jistojms(code) : 0) {
        // The high byte goes first: 0x82A0 appends 0x82 and then 0xA0. Planes other than the
        // system plane get 0 in the test above and fall through to the next branches.
        s += static_cast<char>(sjis >> 8);
        s += static_cast<char>(sjis & 0xFF);
    } else if (const char* ref = reference_of(code)) {
        s += ref; // Shift_JIS has no Latin-1 letters
    } else {
        appendf(s, "[0x%04X]", code);
    }
}

// With 8 words, a text length of 3 and zeros after it, three codes are shown, followed by "(+5
// zero words)".
std::string tc_string(const Context& c, const tad::Words& w) {
    std::string s;
    const std::size_t n = w.text_length();
    std::size_t shown = n, zeros = 0;
    // One non-zero word behind the text means the tail is not plain padding, so all words are
    // shown, zeros included, and nothing is counted.
    for (std::size_t i = n; i < w.count; i++) {
        if (w.at(i) != 0) shown = w.count;
    }
    if (shown < w.count) zeros = w.count - shown;
    for (std::size_t i = 0; i < shown; i++) code_text(c, tad::kSystemPlane, w.at(i), s);
    if (zeros > 0) appendf(s, " (+%zu zero word%s)", zeros, zeros == 1 ? "" : "s");
    return s;
}

// Later rows start with as many blanks as the label and its colon take, so the points line up. Ten
// points give rows of eight and two; an empty list prints no line.
void point_lines(const Context& c, const char* what, const tad::Points& points) {
    for (std::size_t i = 0; i < points.count; i += 8) {
        std::string s = i == 0 ? std::string(what) + ":" : std::string(std::strlen(what) + 1, ' ');
        for (std::size_t j = i; j < points.count && j < i + 8; j++) s += " " + point(points.at(j));
        line(c, s);
    }
}

// The visitor picks the fields() overload by the item's type at compile time. An item holding
// std::monostate has no fields and prints nothing.
void list_item(const Context& c, const tad::Item& item) {
    std::visit(
        [&c](const auto& x) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) {
                // The heading ends in a colon without a space. An overload adds its own leading
                // space, or drops the colon with pop_back() when it has no fields to show; that
                // call relies on the colon being there.
                std::string s = heading(c) + ":";
                fields(c, x, s);
            }
        },
        item);
}

} // namespace listing

namespace {

using listing::appendf;
using listing::Context;

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new reason. The empty string is for values outside the enumeration.
const char* raw_note(const tad::Raw& r) {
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
        return "listed in pieces";
    case tad::RawReason::private_data:
        return "not decoded";
    }
    return "";
}

// Receives the callbacks of tad::walk() and writes their lines straight away. The one thing
// remembered from call to call is whether a body is being listed in pieces.
class Listing final : public tad::Document {
  public:
    // Keeps a reference to the writer, which must outlive the listing.
    Listing(Writer& out, const Options& options)
        : out_(out), map_(options.charset), utf8_(options.utf8) {}

    void characters(const tad::Chars& ch) override {
        // Text has no segment of its own, but line() reads the indent from the context's segment,
        // so a local one carries the depth. Context holds a reference to it, so it has to live as
        // long as c.
        tad::Segment at;
        at.depth = ch.depth;
        const Context c{out_, map_, utf8_, at};
        std::string s;
        appendf(s, "text%s, %zu code%s", ch.continued ? " (continued)" : "", ch.count,
                ch.count == 1 ? "" : "s");
        if (!(ch.plane == tad::kSystemPlane)) s += ", " + listing::plane_text(ch.plane);
        start(ch.offset, ch.depth, s);
        for (std::size_t i = 0; i < ch.count; i += kCodesPerLine) {
            std::string codes;
            // A code takes two bytes, so a row of 32 covers 64: a run at 0x100 has its second row
            // at 0x140.
            appendf(codes, "%08llx  ", static_cast<unsigned long long>(ch.offset + 2 * i));
            for (std::size_t j = i; j < ch.count && j < i + kCodesPerLine; j++)
                listing::code_text(c, ch.plane, ch.codes[j], codes);
            listing::line(c, codes);
        }
    }

    void language(const tad::Language& l) override {
        std::string s = "language specifier ";
        if (l.prefix > 0) appendf(s, "0xFEFE x%llu", static_cast<unsigned long long>(l.prefix));
        if (!l.complete) {
            // The plane is not asked for here, as there is no final word to derive it from.
            s += " with no final word: malformed, the plane stays";
        } else {
            appendf(s, "%s0x%04X: %s", l.prefix > 0 ? ", " : "", l.last,
                    listing::plane_text(l.plane()).c_str());
        }
        start(l.offset, l.depth, s);
    }

    void segment_begin(const tad::Segment& seg) override {
        std::string s;
        appendf(s, "segment 0x%04X%s%s", seg.id, seg.symbol != nullptr ? " " : "",
                seg.symbol != nullptr ? seg.symbol : "");
        // With a cut header the length and the details after it are left out, and the number of
        // header bytes stands in their place.
        if (seg.header_cut) {
            appendf(s, ", header cut short after %zu bytes", seg.header_size);
        } else {
            appendf(s, ", %u bytes, %s header", seg.length, seg.large ? "large" : "standard");
            // A shortage is told here for a whole segment; for one that is not whole,
            // segment_end() tells it, so it appears once.
            if (seg.whole && seg.truncated)
                appendf(s, ", only %llu present", static_cast<unsigned long long>(seg.present));
            if (seg.preset != nullptr) appendf(s, "  = SET %s", seg.preset);
        }
        start(seg.offset, seg.depth, s);
        // Makes the first oversized piece of this segment print its heading again.
        pieces_ = false;
    }

    void item(const tad::Segment& seg, const tad::Item& item) override {
        listing::list_item(Context{out_, map_, utf8_, seg}, item);
    }

    void raw(const tad::Segment& seg, const tad::Raw& r) override {
        const Context c{out_, map_, utf8_, seg};
        // Later pieces of the same body add hex rows with a blank label. A body arriving in three
        // pieces thus has one heading, one "body" label and rows that run on, as r.at gives each
        // piece's position.
        if (r.reason == tad::RawReason::too_large && pieces_) {
            listing::hex(c, "", r.bytes, r.size, r.at);
            return;
        }
        std::string s = listing::heading(c) + ": ";
        s += raw_note(r);
        if (r.detail[0] != '\0') appendf(s, ": %s", r.detail);
        // For a body listed in pieces r.size is the size of this piece, not of the body, so it is
        // not printed.
        if (r.reason != tad::RawReason::too_large)
            appendf(s, " (%zu byte%s)", r.size, r.size == 1 ? "" : "s");
        listing::line(c, s);
        listing::hex(c, "body", r.bytes, r.size, r.at);
        // Any other reason clears the flag, so an oversized piece after it starts with a heading.
        pieces_ = r.reason == tad::RawReason::too_large;
    }

    void segment_end(const tad::Segment& seg) override {
        if (!seg.whole && !seg.header_cut && seg.truncated) {
            std::string s;
            appendf(s, "cut short: %llu of %u bytes present",
                    static_cast<unsigned long long>(seg.present), seg.length);
            listing::line(Context{out_, map_, utf8_, seg}, s);
        }
        // The length is judged when the segment is complete; with a cut header or missing bytes
        // the note is left out.
        if (!seg.header_cut && !seg.truncated && (seg.length & 1u) != 0)
            listing::line(Context{out_, map_, utf8_, seg},
                          tad::odd_length_note(seg.id, seg.length));
        pieces_ = false;
    }

    void odd_byte(std::uint64_t offset, int depth, unsigned char byte) override {
        std::string s;
        appendf(s, "odd byte 0x%02x", byte);
        start(offset, depth, s);
    }

    // Lets the walk learn that the writer has failed, since further lines would be lost.
    bool stopped() const override { return out_.failed(); }

  private:
    // The offset stays at the left margin and the indent comes after it, so offsets form one
    // column at every depth.
    void start(std::uint64_t offset, int depth, const std::string& s) {
        put_format(out_, "%08llx  %*s%s\n", static_cast<unsigned long long>(offset), 2 * depth, "",
                   s.c_str());
    }

    static constexpr std::size_t kCodesPerLine = 32;
    Writer& out_;
    tad::CodeMap map_;
    bool utf8_;
    // True after an oversized piece, until another raw reason or the begin or end of a segment
    // resets it.
    bool pieces_ = false;
};

} // namespace

Result list(Input& in, const Options& options, Writer& out, const tad::WalkOptions& walk) {
    put_format(out, "offset    item\n");
    Listing listing(out, options);
    Result r;
    r.walk = tad::walk(in, listing, walk);
    // A failed read can also leave the size at 0, so it is excluded here; the caller finds it in
    // r.walk.
    if (r.walk.size == 0 && !r.walk.read_failed) put_format(out, "00000000  empty\n");
    return r;
}

} // namespace morvel::dump
