// [keyword]: a line that is none of morvel's statements but close to one: a directive, a header
// keyword, a SET name, a type name, a segment identifier name (mnemonics and character
// references in text blocks are the text check's).
#include <cstring>
#include <string>

#include "lint/near.h"
#include "lint/realign.h"
#include "lint/rule_keyword.h"
#include "src/keywords.h"
#include "src/number.h"
#include "src/revf.h"
#include "src/segsym.h"
#include "src/sjis.h"
#include "src/valtype.h"

namespace morvel::lint {

namespace {

static_assert([] {
    for (const Preset& p : kPresets)
        if (p.number == 0) return false;
    return true;
}());

std::string_view type_name(const ValueType& t) {
    const std::string_view name(t.column);
    return name.substr(0, name.find(' '));
}

void list(Text& t, const Nearest& near) {
    for (int i = 0; i < near.count(); i++) t.add(i == 0 ? "" : " or ").add(near.at(i));
}

// What morvel makes of a line that is no statement, by where it stands.
const char* consequence(Kind k) {
    switch (k) {
    case Kind::data:
        return "morvel reads it as a data row whose type column names no type";
    case Kind::text:
        return "in the text block it is read as text";
    case Kind::numbers:
        return "in the number block its words are skipped, so the block goes on";
    default:
        break;
    }
    return "morvel ignores this line";
}

} // namespace

void KeywordCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    if (l.piece > 0 || l.explained) return;
    switch (l.kind) {
    case Kind::directive:
        if (l.directive == kSet) set_name(ctx);
        break;
    case Kind::header:
        if (l.header == kId) segment_symbol(ctx);
        break;
    case Kind::data:
        if (!statement(ctx)) type_name_row(ctx);
        break;
    case Kind::text:
    case Kind::numbers:
    case Kind::ignored:
        statement(ctx);
        break;
    default:
        break;
    }
}

// A line at position 1 that comes close to a directive or a header keyword.
bool KeywordCheck::statement(Context& ctx) {
    const Line& l = ctx.line();
    if (l.at(1) == ' ') return false;
    // Only a line whose first word morvel cannot use: in a text block a token without a code,
    // in a number block a token without a digit, in a segment a row without a type.
    if (l.kind == Kind::text) {
        // A double-byte character first gives the first byte a code: no scan needed for that.
        const auto* b = reinterpret_cast<const unsigned char*>(l.text);
        if (is_lead_byte(b[0]) && is_trail_byte(b[1])) return false;
        const TextScan& s = ctx.scan();
        if (!s.consistent || !s.dropped[0]) return false;
    } else if (l.kind == Kind::data && !ctx.has(Event::no_type)) {
        return false;
    }
    if (l.kind == Kind::numbers) {
        for (int p = 1; p <= l.body && l.text[p - 1] != ' '; p++) {
            if (is_digit(l.text[p - 1])) return false;
        }
    }
    const std::string_view body = l.body_text();
    const Context::Words& split = ctx.words();
    const Word* w = split.at;
    const int n = split.count;
    if (n == 0) return false;
    const std::string one(word_text(body, w[0]));
    const std::string two = n > 1 ? one + " " + std::string(word_text(body, w[1])) : "";
    Nearest by_one(one), by_two(two), by_header(one);
    for (std::string_view d : kDirectiveKeywords) {
        by_one.consider(d); // a two-word directive also as one word without its blank
        if (n > 1 && d.find(' ') != std::string_view::npos) by_two.consider(d);
    }
    const bool in_block = l.kind == Kind::text || l.kind == Kind::numbers;
    if (!in_block) {
        for (std::string_view h : kHeaderKeywords) by_header.consider(h);
    }
    const Nearest* best = nullptr;
    std::string_view written;
    const char* what = "directive";
    if (by_two.found() && (!by_one.found() || by_two.distance() <= by_one.distance())) {
        best = &by_two;
        written = body.substr(0, static_cast<std::size_t>(w[1].end));
    } else if (by_one.found()) {
        best = &by_one;
        written = word_text(body, w[0]);
    } else if (by_header.found()) {
        best = &by_header;
        written = word_text(body, w[0]);
        what = "header keyword";
    }
    if (best == nullptr) return false;
    Text t = ctx.text();
    t.source(written).addf(" is no %s; did you mean ", what);
    list(t, *best);
    t.add("? ").add(consequence(l.kind));
    const Event e = l.kind == Kind::text ? Event::no_character : Event::no_type;
    ctx.report_for(e, Code::ML101, ctx.at(1), t.view());
    return true;
}

void KeywordCheck::set_name(Context& ctx) {
    const Line& l = ctx.line();
    if (ctx.has(Event::mis_set)) return; // inside a segment: the structure check's
    // Outside a segment a SET line writes only the preset its name selects (whose number is
    // never 0): when it wrote, the name is known.
    if (l.before.seg_on == 0 && l.out_len > 0) return;
    const char* name = l.text + (l.len < kSetNameOffset ? l.len : kSetNameOffset);
    if (get_rev_fusen(name) != 0) return;
    std::size_t n = 0;
    while (name[n] != '\0' && name[n] != ' ' && name[n] != '\t' && name[n] != '\r' &&
           name[n] != '\n')
        n++;
    const std::string_view word(name, n);
    Nearest near(word);
    for (const Preset& p : kPresets) near.consider(p.name);
    Text t = ctx.text();
    t.add("SET ").source(word).add(": no preset is named so");
    if (near.found()) {
        t.add(" (did you mean ");
        list(t, near);
        t.add("?)");
    }
    t.add("; the line writes nothing");
    if (l.before.tcode_on == 1)
        t.add(" (in a text block a line that begins with SET is a SET line, not text)");
    ctx.report(Code::ML102, Severity::warning, ctx.at(kSetNameOffset + 1), t.view());
}

void KeywordCheck::type_name_row(Context& ctx) {
    const Line& l = ctx.line();
    if (!ctx.has(Event::no_type)) return;
    const Context::Words& split = ctx.words();
    const Word* w = split.at;
    const int n = split.count;
    if (n == 0) return;
    const std::string_view word = word_text(l, w[0]);
    // A word that names no type tends to come again: the last one is remembered.
    if (word == no_type_word_) return;
    Nearest near(word);
    for (const ValueType& v : kValueTypes) near.consider(type_name(v));
    if (!near.found()) {
        no_type_word_.assign(word);
        return;
    }
    Text t = ctx.text();
    t.source(word).add(" is no type name (");
    t.add(near.distance() == 0 ? "type names are written in capitals"
                               : "types are CHAR, BYTE, "
                                 "DBYTE, QBYTE, RECT ...");
    t.add("); did you mean ");
    list(t, near);
    t.add("? The row writes nothing");
    ctx.report_for(Event::no_type, Code::ML103, ctx.at(w[0].start), t.view());
}

void KeywordCheck::segment_symbol(Context& ctx) {
    const Columns columns = columns_of(ctx.line());
    const char* value = columns.vvalue;
    if (value[0] == '0') return; // a number
    std::size_t n = 0;
    while (value[n] != '\0' && value[n] != ' ' && value[n] != '\n') n++;
    const std::string_view word(value, n);
    if (word.empty()) return; // the column check's
    const Position at = ctx.at(kValueAt);
    Text t = ctx.text();
    if (ctx.has(Event::no_segment_symbol)) {
        const auto id = static_cast<SCODE>(read_number(value));
        if (is_digit(word[0])) {
            t.source(word).add(" is read as a number only after a message: write ");
            const char* symbol = seg_symbol_name(id);
            t.addf("0x%02X", id);
            if (symbol != nullptr) t.add(" or ").add(symbol);
            t.add(" instead");
        } else {
            Nearest near(word);
            for (const SegSymbol& s : kSegSymbols) near.consider(s.name);
            if (!near.found()) return;
            t.source(word).add(" is no segment identifier symbol; did you mean ");
            list(t, near);
            t.addf("? morvel uses the identifier 0x%02X", id);
        }
        ctx.report_for(Event::no_segment_symbol, Code::ML104, at, t.view());
        return;
    }
    // morvel took the first symbol that begins the word; a longer word may mean another one.
    if (const char* name = seg_symbol_name(ctx.after().seg_id);
        name != nullptr && word.size() == std::strlen(name) && begins_with_keyword(value, name))
        return; // the word is the symbol read
    const SegSymbol* read = nullptr;
    for (const SegSymbol& s : kSegSymbols) {
        if (begins_with_keyword(value, s.name)) {
            read = &s;
            break;
        }
    }
    if (read == nullptr || word.size() == std::string_view(read->name).size()) return;
    Nearest near(word);
    for (const SegSymbol& s : kSegSymbols) near.consider(s.name);
    if (!near.found() || near.at(0) == read->name) return;
    t.source(word).addf(" is read as %s (0x%02X); did you mean ", read->name, read->id);
    list(t, near);
    t.add("?");
    ctx.report(Code::ML105, Severity::warning, at, t.view());
}

} // namespace morvel::lint
