// Decoders of the text fusen: page layout, rulers, fonts, special characters, character layout
// and decorations. Word [0] is the fusen word (ATTR, sub-ID); the fields start at [1].
#include "tad/decode.h"

namespace morvel::tad {

std::size_t decode_paper(Body& b, Item& out) {
    if (b.size() < 14) return b.needs(14);
    out = PaperForm{b.attr(), b.u16(1), b.u16(2), b.u16(3), b.u16(4), b.u16(5), b.u16(6)};
    return 14;
}

std::size_t decode_margins(Body& b, Item& out) {
    if (b.size() < 10) return b.needs(10);
    out = PageMargins{b.u16(1), b.u16(2), b.u16(3), b.u16(4)};
    return 10;
}

std::size_t decode_columns(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    // The rules word is optional and is recognised by length alone: 6 bytes have it, 4 don't, and
    // the returned end follows.
    Columns c{b.attr(), b.u16(1), b.has_words(3), 0};
    if (c.has_rules) c.rules = b.u16(2);
    out = c;
    return c.has_rules ? 6 : 4;
}

std::size_t decode_overlay_definition(Body& b, Item& out) {
    // Records how many bytes follow the fusen word but claims only the word itself, leaving the
    // rest to the caller. The body must hold at least 2 bytes for the unsigned subtraction to be
    // valid.
    out = OverlayDefinition{b.attr(), b.size() - 2};
    return 2;
}

std::size_t decode_overlay_selection(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    out = OverlaySelection{b.u16(1)};
    return 4;
}

std::size_t decode_frame_opening(Body& b, Item& out) {
    if (b.size() < 10) return b.needs(10);
    out = FrameOpening{b.attr(), b.s16(1), b.s16(2), b.s16(3), b.s16(4)};
    return 10;
}

std::size_t decode_page_number(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    // ATTR is read as signed here: 0xFF becomes -1.
    out = PageNumber{static_cast<std::int8_t>(b.attr()), b.u16(1)};
    return 4;
}

std::size_t decode_conditional_break(Body& b, Item& out) {
    ConditionalBreak c{b.attr(), b.has_words(2), {}};
    if (c.has_space) c.space = {b.u16(1)};
    out = c;
    return c.has_space ? 4 : 2;
}

std::size_t decode_fill_line(Body&, Item& out) {
    out = FillLine{};
    return 2;
}

std::size_t decode_line_spacing(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    out = LineSpacing{b.attr(), {b.u16(1)}};
    return 4;
}

std::size_t decode_alignment(Body& b, Item& out) {
    out = Alignment{b.attr()};
    return 2;
}

std::size_t decode_tab_format(Body& b, Item& out) {
    if (b.size() < 14) return b.needs(14);
    const std::int16_t ntabs = b.s16(6);
    // Has to come before the casts, where a negative count would become a huge size. With 3 tabs
    // the end is 14 + 6 = 20 bytes.
    if (ntabs < 0) return b.fail("a negative tab count %d", ntabs);
    const std::size_t end = 14 + 2 * static_cast<std::size_t>(ntabs);
    if (b.size() < end) return b.needs(end);
    out = TabFormat{b.attr(),
                    {b.u16(1)},
                    {b.u16(2)},
                    b.s16(3),
                    b.s16(4),
                    b.s16(5),
                    b.words_from(7, static_cast<std::size_t>(ntabs))};
    return end;
}

std::size_t decode_field_format(Body& b, Item& out) {
    if (b.size() < 10) return b.needs(10);
    const std::int16_t nfld = b.s16(4);
    if (nfld < 0) return b.fail("a negative field count %d", nfld);
    // A field record is 10 bytes, so 2 fields end at 30. The records are handed on as raw bytes
    // from byte 10, not decoded here.
    const std::size_t end = 10 + 10 * static_cast<std::size_t>(nfld);
    if (b.size() < end) return b.needs(end);
    out = FieldFormat{b.attr(),   {b.u16(1)}, {b.u16(2)}, b.s16(3), static_cast<std::size_t>(nfld),
                      b.bytes(10)};
    return end;
}

std::size_t decode_text_direction(Body& b, Item& out) {
    out = TextDirection{b.attr()};
    return 2;
}

std::size_t decode_line_start_move(Body&, Item& out) {
    out = LineStartMove{};
    return 2;
}

std::size_t decode_font_name(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    // The name has no count and runs to the last whole word: a 4-byte body gives an empty name,
    // and an odd last byte is left out of the returned end.
    const Words name = b.rest(2);
    out = FontName{b.u16(1), name};
    return 4 + 2 * name.count;
}

std::size_t decode_font_type(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    out = FontType{b.u16(1)};
    return 4;
}

std::size_t decode_font_size(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    out = FontSize{b.u16(1)};
    return 4;
}

std::size_t decode_font_scale(Body& b, Item& out) {
    if (b.size() < 6) return b.needs(6);
    out = FontScale{{b.u16(1)}, {b.u16(2)}};
    return 6;
}

std::size_t decode_char_spacing(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    out = CharSpacing{b.attr(), {b.u16(1)}};
    return 4;
}

std::size_t decode_font_color(Body& b, Item& out) {
    if (b.size() < 6) return b.needs(6);
    out = FontColor{b.color(1)};
    return 6;
}

std::size_t decode_baseline_move(Body& b, Item& out) {
    if (b.size() < 6) return b.needs(6);
    out = BaselineMove{{b.u16(1)}, {b.u16(2)}};
    return 6;
}

std::size_t decode_fixed_space(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    out = FixedSpace{{b.u16(1)}};
    return 4;
}

std::size_t decode_fill_character(Body& b, Item& out) {
    // Takes whatever words follow the fusen word, possibly none; the fusen word itself must be
    // there, as rest(1) subtracts it from the count.
    const Words chars = b.rest(1);
    out = FillCharacter{chars};
    return 2 + 2 * chars.count;
}

std::size_t decode_ligature(Body& b, Item& out) {
    out = Ligature{b.subid() == 0};
    return 2;
}

std::size_t decode_warichu(Body& b, Item& out) {
    Warichu w{b.subid() == 2, b.attr(), false, {}};
    // Only a start takes a width; on an end, or a start without a second word, width keeps its
    // default and further bytes count as extra.
    if (w.start && b.has_words(2)) {
        w.has_width = true;
        w.width = {b.u16(1)};
    }
    out = w;
    return w.has_width ? 4 : 2;
}

std::size_t decode_script(Body& b, Item& out) {
    Script s{b.subid() == 4, b.attr(), false, 0};
    // The same start-only rule as in decode_warichu, with sub-ID 4 as the start.
    if (s.start && b.has_words(2)) {
        s.has_extra = true;
        s.extra = b.u16(1);
    }
    out = s;
    return s.has_extra ? 4 : 2;
}

std::size_t decode_ruby(Body& b, Item& out) {
    Ruby r{b.subid() == 6, (b.attr() & 1) != 0, {}};
    // The text belongs to the start alone; an end keeps it empty, so 2 is returned.
    if (r.start) r.text = b.rest(1);
    out = r;
    return 2 + 2 * r.text.count;
}

std::size_t decode_kinsoku(Body& b, Item& out) {
    // Unlike decode_ruby, the words are taken for start and end alike.
    const Words chars = b.rest(1);
    out = Kinsoku{b.subid() == 8, b.attr(), chars};
    return 2 + 2 * chars.count;
}

std::size_t decode_decoration(Body& b, Item& out) {
    Decoration d;
    // Sub-IDs come in pairs, even for start and odd for end: 5 gives kind 2 and an end.
    // DecorationKind must keep its values in step with these pairs.
    d.kind = static_cast<DecorationKind>(b.subid() / 2);
    d.start = b.subid() % 2 == 0;
    d.attr = b.attr();
    // The colour fills words 1 and 2, so three words are needed; with only two, no colour is
    // recorded and 2 is returned.
    if (d.start && b.has_words(3)) {
        d.has_color = true;
        d.color = b.color(1);
    }
    out = d;
    return d.has_color ? 6 : 2;
}

} // namespace morvel::tad
