// The text flow of a text block: paragraphs (TC_NL), line breaks (TC_CR), page and column
// breaks, runs of characters that share their fusen state, ruby, and the line-start move, for
// which a paragraph's beginning is held back until it is known whether the paragraph needs the
// two-part layout (at most kLeadLimit bytes; past that the move is not rendered).
#include <algorithm>
#include <cstdio>

#include "html/view.h"

namespace morvel::html {

namespace {

// Tooltip for a character that could not be written. A cp of 0 or more means that the mapping
// worked but HTML does not allow the character; otherwise the code is named by its plane number
// or, if the plane has none, by its language pair.
std::string code_title(const tad::Plane& plane, std::uint16_t code, std::int32_t cp) {
    char b[96];
    const int n = tad::plane_number(plane);
    if (cp >= 0) {
        std::snprintf(b, sizeof b, "U+%04X, no character in HTML", static_cast<unsigned>(cp));
    } else if (n >= 0) {
        std::snprintf(b, sizeof b, "plane %d, code 0x%04X", n, code);
    } else {
        std::snprintf(b, sizeof b, "language (%llu, 0x%02X), code 0x%04X",
                      static_cast<unsigned long long>(plane.iter), plane.code, code);
    }
    return b;
}

} // namespace

// Control codes change the flow's structure and return early; everything else is a character,
// written in the current run or replaced by a visible placeholder.
void View::put_code(const tad::Plane& plane, std::uint16_t code) {
    Flow& f = flow();
    switch (tad::control_of(code)) {
    case tad::Control::tab:
        ensure_run(f);
        m_.raw("\t");
        return;
    case tad::Control::paragraph:
        paragraph_end(f);
        return;
    case tad::Control::column:
        column_break(f);
        return;
    case tad::Control::page:
        page_break();
        return;
    case tad::Control::line:
        line_break(f);
        return;
    case tad::Control::none:
        break;
    }
    ensure_run(f);
    // Latin letters, digits and symbols in a proportional font are drawn as ASCII, so that they
    // take their own widths and break as words.
    std::int32_t cp = map_.unicode(plane, code);
    if (f.chars.type.proportional()) cp = tad::latin_ascii(cp);
    if (cp >= 0 && html_char(cp)) {
        char u[8];
        const int n = tad::encode_utf8(static_cast<std::uint32_t>(cp), u);
        // The three characters that HTML would read as markup are single bytes in UTF-8, so longer
        // sequences go out as they are.
        if (n == 1 && (u[0] == '&' || u[0] == '<' || u[0] == '>')) {
            m_.raw(u[0] == '&' ? "&amp;" : u[0] == '<' ? "&lt;" : "&gt;");
        } else {
            m_.raw({u, static_cast<std::size_t>(n)});
        }
    } else {
        // Counts only codes with no mapping, not characters that were mapped but are not allowed
        // in HTML.
        if (cp < 0) shared_.unmapped++;
        Attrs a;
        a.add("class", "nomap").add("title", code_title(plane, code, cp));
        m_.open("span", a);
        m_.raw("\xE3\x80\x93"); // 〓
        m_.close();
    }
    // Tested after the character is written, so the held text can run a little past the limit.
    // Once released, a later line-start move in this paragraph is ignored.
    if (f.lead && f.lead_bytes.size() > kLeadLimit) release_lead(f);
}

// Opens a paragraph box unless one is open, so it can be called before any output. Only the main
// flow, flows_[0], needs a page under it.
void View::ensure_par(Flow& f) {
    if (f.par != kNone) return;
    if (&f == &flows_[0]) ensure_page();
    const bool first = !f.cont;
    const double height = &f == &flows_[0] ? text_height() : f.area_height;
    const double size = f.chars.size_px * f.chars.height_ratio;
    // Space goes only before a new paragraph that follows a finished one: 6 px after the last and
    // 4 px before this one give 10 px. A box that continues a paragraph, and the first one of a
    // flow, get none.
    const double space =
        first && f.gap && f.started ? f.after_px + scale_px(f.fmt.space_before, f.uy, size) : 0;
    const std::string style = par_style(f.fmt, first, space, height);
    f.par_size = size;
    f.fmt_dirty = false;
    Attrs a;
    a.add("class", first ? "par" : "par cont");
    if (!style.empty()) a.add("style", style);
    f.par = m_.open("div", a);
    f.started = true;
    f.cont = f.gap = false;
    // Diverting starts after the div's own tag is written, so the buffer holds only the content,
    // which a line-start move can then wrap. If an outer flow is already holding text back, this
    // paragraph is written straight through and its line-start moves have no effect.
    if (!m_.diverted()) {
        f.lead = true;
        f.lead_bytes.clear();
        m_.divert(&f.lead_bytes);
    }
}

// Style changes are acted on only here, when something is about to be written. A decoration
// switched on and off again with no text between gives an equal style, and the open run goes on.
void View::ensure_run(Flow& f) {
    ensure_par(f);
    if (f.chars_dirty) {
        RunStyle s = run_style(f.chars);
        f.chars_dirty = false;
        // The largest character size in the paragraph so far; paragraph_end() scales the space
        // after by it.
        f.par_size = std::max(f.par_size, f.chars.size_px * f.chars.height_ratio);
        if (f.run != kNone && !(s == f.style)) close_run(f);
        f.style = std::move(s);
    }
    if (f.run != kNone) return;
    Attrs a;
    if (!f.style.cls.empty()) a.add("class", f.style.cls);
    if (!f.style.style.empty()) a.add("style", f.style.style);
    f.run = m_.open("span", a);
    // The layers nest inside the run's span, so closing back to f.run ends them all at once.
    for (const std::string& layer : f.style.layers) m_.open("span", Attrs().add("style", layer));
}

// Keeps f.style, so the next ensure_run() can open a run with the same look.
void View::close_run(Flow& f) {
    if (f.run == kNone) return;
    m_.close_to(f.run);
    f.run = kNone;
}

// The reading has to come after the base text but inside the ruby element, so the run is closed
// first, then the reading is written, then the element is closed.
void View::close_ruby(Flow& f) {
    if (f.ruby == kNone) return;
    close_run(f);
    m_.open("rt",
            Attrs().add("class", "add ruby").add("style", "font-size:" + num(f.ruby_px) + "px"));
    m_.text(f.ruby_text);
    m_.close();
    m_.close_to(f.ruby);
    f.ruby = kNone;
}

void View::release_lead(Flow& f) {
    if (!f.lead) return;
    // Diverting must stop before the bytes are written, or they would go back into the buffer they
    // come from.
    m_.divert(nullptr);
    m_.raw(f.lead_bytes);
    f.lead_bytes.clear();
    f.lead = false;
}

// The ruby and the run close while text may still be held, so their end tags land behind their
// content in the buffer; only then is it released and the div closed. Closing back to f.par also
// ends the "rest" span of a line-start move.
void View::end_par(Flow& f) {
    if (f.par == kNone) return;
    close_ruby(f);
    close_run(f);
    release_lead(f);
    m_.close_to(f.par);
    m_.raw("\n");
    f.par = kNone;
    f.lsm = false;
}

void View::paragraph_end(Flow& f) {
    // A paragraph end with no text before it still makes a box, so empty paragraphs are kept.
    ensure_par(f);
    f.after_px = scale_px(f.fmt.space_after, f.uy, f.par_size);
    end_par(f);
    f.gap = true;
    f.cont = false;
}

// A ruler changed since the paragraph opened takes effect from the next line: the paragraph
// goes on in a new box.
void View::line_break(Flow& f) {
    ensure_par(f);
    close_ruby(f);
    // Marked as a continuation, the new box gets no paragraph space above it. Otherwise a plain
    // break is enough and the run stays open across it.
    if (f.fmt_dirty) {
        end_par(f);
        f.cont = true;
        return;
    }
    m_.leaf("br");
}

void View::column_break(Flow& f) {
    // Outside the main flow, or while an overlay page is being written, there are no columns to
    // break, so the code only ends the line.
    if (&f != &flows_[0] || overlay_page_ != 0) {
        line_break(f);
        return;
    }
    if (page_.columns <= 1) {
        page_break();
        return;
    }
    // Read before end_par() clears f.par: a break inside a paragraph makes the next box a
    // continuation, while one between paragraphs lets a new paragraph start.
    const bool mid = f.par != kNone;
    end_par(f);
    ensure_page();
    m_.open("div", Attrs().add("class", "colbreak"));
    m_.close();
    f.cont = mid;
}

void View::page_break() {
    Flow& f = flows_[0];
    if (overlay_page_ != 0 || &flow() != &f) {
        line_break(flow());
        return;
    }
    const bool mid = f.par != kNone;
    end_par(f);
    // Comes before close_page() so that there is a page to close even when the break precedes all
    // text.
    ensure_page();
    close_page();
    f.cont = mid;
}

// Readies the flow for an object within the line: the paragraph stays open, but nothing of it is
// held back any more. A flow inside the object can then hold back its own lead, while a later
// line-start move in this paragraph does nothing.
void View::inline_begin(Flow& f) {
    ensure_par(f);
    close_ruby(f);
    close_run(f);
    release_lead(f);
}

// ---- Character fusen ------------------------------------------------------------------------

void View::on(const tad::Segment&, const tad::FontName& x) {
    Flow& f = flow();
    f.chars.name = utf8_of({x.name.p, x.name.text_length()});
    chars_changed(f);
}

void View::on(const tad::Segment&, const tad::FontType& x) {
    Flow& f = flow();
    f.chars.has_type = true;
    f.chars.type = x;
    chars_changed(f);
}

void View::on(const tad::Segment&, const tad::FontSize& x) {
    Flow& f = flow();
    if (font_px(x, f.uy, &f.chars.size_px)) chars_changed(f);
}

void View::on(const tad::Segment&, const tad::FontScale& x) {
    Flow& f = flow();
    f.chars.height_ratio = ratio_value(x.height);
    f.chars.width_ratio = ratio_value(x.width);
    chars_changed(f);
}

void View::on(const tad::Segment&, const tad::CharSpacing& x) {
    Flow& f = flow();
    // A pitch relative to the character size is worked out from the size in force at this point;
    // the same holds for the baseline move.
    f.chars.spacing_px = scale_px(x.pitch, f.ux, f.chars.size_px);
    f.chars.kerning = x.kerning();
    chars_changed(f);
}

void View::on(const tad::Segment&, const tad::FontColor& x) {
    Flow& f = flow();
    f.chars.has_color = true;
    // rgb() returns false for a transparent colour, hence the negation.
    f.chars.transparent = !palette_.rgb(x.color, &f.chars.color);
    chars_changed(f);
}

void View::on(const tad::Segment&, const tad::BaselineMove& x) {
    Flow& f = flow();
    f.chars.shift_x = scale_px(x.horizontal, f.ux, f.chars.size_px);
    f.chars.shift_y = scale_px(x.vertical, f.uy, f.chars.size_px);
    chars_changed(f);
}

void View::on(const tad::Segment&, const tad::Script& x) {
    Flow& f = flow();
    // Only types 0 and 1 are kept; an end, or a start of another type, sets -1 for no script.
    f.chars.script = x.start && x.type() <= 1 ? static_cast<int>(x.type()) : -1;
    chars_changed(f);
}

// Each kind has its own slot, so different kinds can be on together, and a second start of one
// kind replaces its settings. Without a colour of its own the decoration takes the text colour of
// this moment and keeps it when the text colour changes later.
void View::start_decoration(Flow& f, const tad::Decoration& d) {
    CharState::Active& a = f.chars.deco[static_cast<int>(d.kind)];
    a.on = true;
    a.attr = d.attr;
    if (d.has_color) {
        a.transparent = !palette_.rgb(d.color, &a.rgb);
    } else {
        a.rgb = f.chars.color;
        a.transparent = f.chars.transparent;
    }
}

void View::on(const tad::Segment&, const tad::Decoration& x) {
    Flow& f = flow();
    if (x.start) {
        start_decoration(f, x);
    } else {
        f.chars.deco[static_cast<int>(x.kind)].on = false;
    }
    chars_changed(f);
}

void View::on(const tad::Segment&, const tad::FixedSpace& x) {
    Flow& f = flow();
    // The space sits inside the run as an empty span of the given width.
    ensure_run(f);
    const double w = scale_px(x.width, f.ux, f.chars.size_px);
    m_.open("span", Attrs().add("class", "fixsp").add("style", "width:" + num(w) + "px"));
    m_.close();
}

void View::on(const tad::Segment&, const tad::Ruby& x) {
    Flow& f = flow();
    // Both a start and an end finish the ruby still open, so two starts in a row do not nest.
    close_ruby(f);
    if (!x.start) return;
    ensure_par(f);
    // Closed before the ruby element opens, so that runs lie inside it and not around it. The
    // reading is kept until close_ruby(), at half the character height: 8 px for 16 px text.
    close_run(f);
    Attrs a;
    if (x.below) a.add("style", "ruby-position:under");
    f.ruby = m_.open("ruby", a);
    f.ruby_px = f.chars.size_px * f.chars.height_ratio / 2;
    f.ruby_text = utf8_of({x.text.p, x.text.text_length()});
}

void View::on(const tad::Segment&, const tad::Variable& x) {
    Flow& f = flow();
    ensure_run(f);
    // Ids 250 to 252 get an empty span that only says which form is wanted, and the flag records
    // that one was used. Id 251 gives class tp251 and data-tp 1.
    if (x.id >= 250 && x.id <= 252) {
        shared_.total_pages = true;
        m_.open("span", Attrs()
                            .add("class", "add var tp" + std::to_string(x.id))
                            .add("data-tp", std::to_string(x.id - 250)));
        m_.close();
        return;
    }
    bool known = false;
    const std::string text = variable_text(x.id, &known);
    if (known) {
        Attrs a;
        a.add("class", "add var");
        // Ids 200 to 202 carry their form, 0 to 2, beside the text already written.
        if (x.id >= 200 && x.id <= 202) a.add("data-pn", std::to_string(x.id - 200));
        m_.open("span", a);
        m_.text(text);
    } else {
        // An unknown variable stays visible by its number, as in "[variable 7]".
        const std::string what = "variable " + std::to_string(x.id);
        m_.open("span", Attrs().add("class", "add unrendered").add("title", what + " not known"));
        m_.text("[" + what + "]");
    }
    m_.close();
}

// ---- Rulers and kinsoku ---------------------------------------------------------------------

void View::on(const tad::Segment&, const tad::LineSpacing& x) {
    Flow& f = flow();
    // An absolute pitch is a gap in pixels; a relative one becomes a factor on top of the line
    // itself, so a ratio of 0.5 gives 1.5.
    if (x.pitch.absolute()) {
        f.fmt.line_mode = ParFormat::gap;
        f.fmt.line = x.pitch.value() * f.uy;
    } else {
        f.fmt.line_mode = ParFormat::factor;
        f.fmt.line = 1 + scale_ratio(x.pitch);
    }
    fmt_changed(f);
}

void View::on(const tad::Segment&, const tad::Alignment& x) {
    Flow& f = flow();
    // Values above 4 fall back to 0.
    f.fmt.align = x.value <= 4 ? x.value : 0;
    fmt_changed(f);
}

// The line pitch is the line-spacing fusen's alone; words 1 and 2 are the spaces around the
// paragraph.
void View::on(const tad::Segment&, const tad::TabFormat& x) {
    Flow& f = flow();
    // The two spaces are stored unscaled, because they may depend on the character size, which is
    // known only when the paragraph opens or ends. The other lengths become pixels at once.
    f.fmt.space_before = x.space_before;
    f.fmt.space_after = x.space_after;
    f.fmt.start_px = x.line_start * f.ux;
    f.fmt.end_px = x.line_end * f.ux;
    f.fmt.indent_px = x.indent * f.ux;
    f.fmt.tab_px = tab_spacing(x.stops, f.ux);
    fmt_changed(f);
}

void View::on(const tad::Segment&, const tad::FieldFormat& x) {
    // Sets only the two spaces; indents and tabs from an earlier ruler stay in force.
    Flow& f = flow();
    f.fmt.space_before = x.space_before;
    f.fmt.space_after = x.space_after;
    fmt_changed(f);
}

void View::on(const tad::Segment&, const tad::TextDirection& x) {
    Flow& f = flow();
    f.fmt.direction = x.value <= 2 ? x.value : 0;
    fmt_changed(f);
}

void View::on(const tad::Segment&, const tad::Kinsoku& x) {
    Flow& f = flow();
    (x.line_start ? f.fmt.kinsoku_start : f.fmt.kinsoku_end) = static_cast<int>(x.method());
    fmt_changed(f);
}

// The text so far becomes the paragraph's lead; the rest wraps to the column where it starts.
void View::on(const tad::Segment&, const tad::LineStartMove&) {
    Flow& f = flow();
    // Needs a paragraph whose beginning is still held back. The move is ignored at the start of a
    // paragraph with no box yet, after the lead was released, and when the paragraph has already
    // had one.
    if (f.par == kNone || !f.lead || f.lsm) return;
    // These end tags must still go into the buffer, so that the lead is complete before it is
    // wrapped.
    close_ruby(f);
    close_run(f);
    m_.divert(nullptr);
    f.lead = false;
    m_.raw("<span class=\"lead\">");
    m_.raw(f.lead_bytes);
    m_.raw("</span>");
    f.lead_bytes.clear();
    // Left open for the text that follows; end_par() closes it together with the paragraph.
    m_.open("span", Attrs().add("class", "rest"));
    f.lsm = true;
}

} // namespace morvel::html
