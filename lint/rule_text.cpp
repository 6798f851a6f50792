// [text]: bytes of a text block that morvel drops (half-width katakana, letters that form no
// mnemonic, reference or code, what follows a mnemonic or reference in its token), codes that do
// not fit, and a double-byte character cut by the 119-character limit. Tokens that come close to
// a mnemonic or a reference are reported as [keyword].
#include <cstdio>
#include <string>

#include "lint/near.h"
#include "lint/rule_text.h"
#include "src/number.h"
#include "src/sjis.h"
#include "src/sptable.h"
#include "src/tcode.h"

namespace morvel::lint {

namespace {

// In Shift_JIS the half-width katakana are single bytes between the two ranges of first bytes,
// 0x81-0x9F and 0xE0-0xFC, so a byte accepted here never begins a double-byte character.
bool is_kana(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

// The full-width form of Latin letters and digits, in Shift_JIS; empty when the text holds
// anything else.
std::string full_width(std::string_view s) {
    std::string out;
    for (char c : s) {
        unsigned code;
        if (c >= 'A' && c <= 'Z') {
            // Each of the three ranges runs without gaps in Shift_JIS, so an offset is enough: 'C'
            // gives 0x8260 + 2 = 0x8262.
            code = 0x8260 + static_cast<unsigned>(c - 'A');
        } else if (c >= 'a' && c <= 'z') {
            code = 0x8281 + static_cast<unsigned>(c - 'a');
        } else if (c >= '0' && c <= '9') {
            code = 0x824F + static_cast<unsigned>(c - '0');
        } else {
            return {};
        }
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

// What a matched token stands for, for the messages.
void describe(Text& t, const Line& l, const TextItem& item) {
    switch (item.kind) {
    case ItemKind::mnemonic:
        t.addf("the mnemonic %s", mnemonic_of(item.code) != nullptr ? mnemonic_of(item.code) : "?");
        break;
    case ItemKind::hex:
        t.addf("the code 0x%04X", item.code);
        break;
    case ItemKind::reference:
        // meaning is the offset just past the matched characters, so this shows the reference
        // without what follows it in the token.
        t.add("the reference ")
            .source(l.text + item.pos, static_cast<std::size_t>(item.meaning - item.pos));
        break;
    case ItemKind::character:
        break;
    }
}

} // namespace

// Items are checked before the any_dropped return, since a code can fail to fit on a line that
// loses no byte. After that each unbroken stretch of dropped bytes goes to run() once, with owner_
// telling it which item lies on either side.
void TextCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    if (l.kind != Kind::text || l.piece > 0 || l.explained) return;
    const TextScan& s = ctx.scan();
    if (!s.consistent) return;
    if (s.count > 0) items(ctx);
    if (!s.any_dropped) return;
    // owner_ outlives the line, so entries left by an earlier one must be cleared; -1 stands for a
    // byte of no item.
    for (int p = 0; p <= l.len; p++) owner_[p] = -1;
    for (int k = 0; k < s.count; k++) {
        for (int p = s.items[k].pos; p < s.items[k].end; p++) owner_[p] = k;
    }
    for (int i = 0; i < l.len;) {
        if (!s.dropped[i]) {
            i++;
            continue;
        }
        const int a = i;
        while (i < l.len && s.dropped[i]) i++;
        run(ctx, a, i);
    }
}

// Reports one finding for the dropped bytes [a, e). The tests go from the special to the general
// and each returns, so their order decides the message. [ta, tb) widens the run to the token
// around it, for the messages that quote the whole token.
void TextCheck::run(Context& ctx, int a, int e) {
    const Line& l = ctx.line();
    const TextScan& s = ctx.scan();
    const auto* b = reinterpret_cast<const unsigned char*>(l.text);
    auto in_token = [&](int p) { return b[p] != ' ' && b[p] != '\n' && !s.pair[p]; };
    int ta = a, tb = e;
    while (ta > 0 && in_token(ta - 1)) ta--;
    while (tb < l.body && in_token(tb)) tb++;
    if (tb > l.body) tb = l.body;
    // Only a run whose token holds s.reported may claim the event and become an error: the && in
    // the reports below keeps claim() from being called for other runs, which stay warnings.
    const bool reported = s.reported >= ta && s.reported < (tb > e ? tb : e);
    const Event e_msg = Event::no_character;
    const Position at = ctx.at(ta + 1);
    const char* token = l.text + ta;
    // The limit to body can leave tb at or before ta when the run lies past the body; the length
    // then counts to e. Either way it is at least 1, so word[0] further down is valid.
    const auto token_len = static_cast<std::size_t>(tb > ta ? tb - ta : e - ta);
    Text t = ctx.text();

    // Must come before the test for a lone first byte below, which would match too and say that no
    // second byte follows, while here that byte opens the next line.
    if (l.cut && e == l.len && e - a == 1 && is_lead_byte(b[a])) {
        t.add("the double-byte character at positions 119 and 120 is cut by the 119-character "
              "limit: its first byte is dropped and its second begins the next line");
        ctx.report_for(e_msg, Code::ML151, ctx.at(a + 1), t.view());
        return;
    }
    bool kana = true;
    for (int p = a; p < e; p++) kana = kana && is_kana(b[p]);
    if (kana) {
        t.add("half-width katakana ").source(l.text + a, static_cast<std::size_t>(e - a));
        t.add(" are dropped: morvel writes no code for them; write them as full-width katakana");
        ctx.report(Code::ML152, reported && ctx.claim(e_msg) ? Severity::error : Severity::warning,
                   ctx.at(a + 1), t.view());
        return;
    }
    if (e - a == 1 && is_lead_byte(b[a])) {
        t.addf("the byte 0x%02X begins a double-byte character but no second byte follows it: "
               "it is dropped",
               b[a]);
        ctx.report(Code::ML153, reported && ctx.claim(e_msg) ? Severity::error : Severity::warning,
                   ctx.at(a + 1), t.view());
        return;
    }
    // The run is a tail when the item before it ends its match exactly at a. The test a > ta keeps
    // out a neighbour that is not in the token, such as a double-byte character directly before
    // the run.
    const int before = a > 0 ? owner_[a - 1] : -1;
    if (a > ta && before >= 0 && s.items[before].meaning == a) {
        t.source(token, token_len).add(" is read as ");
        describe(t, l, s.items[before]);
        t.add(": the rest, ").source(l.text + a, static_cast<std::size_t>(e - a));
        t.add(", is dropped");
        ctx.report(Code::ML154, reported && ctx.claim(e_msg) ? Severity::error : Severity::warning,
                   at, t.view());
        return;
    }
    // The mirror case: a head dropped in front of an item. A run that is also the tail of an
    // earlier item has already returned above.
    const int after = e < l.len ? owner_[e] : -1;
    if (e < tb && after >= 0 && s.items[after].pos == e) {
        t.source(token, token_len).add(" names no code: morvel drops ");
        t.source(l.text + a, static_cast<std::size_t>(e - a)).add(" and reads the rest as ");
        describe(t, l, s.items[after]);
        ctx.report(Code::ML155, reported && ctx.claim(e_msg) ? Severity::error : Severity::warning,
                   at, t.view());
        return;
    }
    // A whole token that names nothing: close to a mnemonic or a reference?
    const std::string_view word(token, token_len);
    Nearest near(word);
    // Short words are measured against the mnemonics and words with '&' against the references, so
    // the two lists never compete in one suggestion.
    if (word.size() >= 2 && word.size() <= 4 && word[0] != '&') {
        for (const Mnemonic& m : kMnemonics) near.consider(m.name);
    }
    if (word[0] == '&') {
        for (const SP_TABLE& r : spt) {
            if (r.tc == 0) continue;
            near.consider(r.decimal);
            near.consider(r.mnemonic);
        }
    }
    if (near.found()) {
        t.source(word).add(" names no code; did you mean ");
        for (int i = 0; i < near.count(); i++) t.add(i == 0 ? "" : " or ").add(near.at(i));
        t.add("? It is dropped");
        ctx.report(Code::ML106, reported && ctx.claim(e_msg) ? Severity::error : Severity::warning,
                   at, t.view());
        return;
    }
    const std::string wide = full_width(word);
    t.source(word).add(" names no mnemonic, reference or code and is dropped");
    if (!wide.empty())
        t.add(": write Latin letters and digits as full-width characters (").source(wide).add(")");
    ctx.report(Code::ML156, reported && ctx.claim(e_msg) ? Severity::error : Severity::warning, at,
               t.view());
}

void TextCheck::items(Context& ctx) {
    const Line& l = ctx.line();
    const TextScan& s = ctx.scan();
    for (int k = 0; k < s.count; k++) {
        const TextItem& item = s.items[k];
        Text t = ctx.text();
        if (item.kind == ItemKind::hex) {
            // item.code is already the value written, so the fit is judged by reading the source
            // characters again. The std::string copy ends them with a zero byte, which keeps
            // read_number from running on into the line. 0xFFFF passes, 0x10000 is reported.
            const QBYTE v = read_number(
                std::string(l.text + item.pos, static_cast<std::size_t>(item.meaning - item.pos))
                    .c_str());
            if (v >= 0 && v <= 0xFFFF) continue;
            t.source(l.text + item.pos, static_cast<std::size_t>(item.meaning - item.pos));
            t.addf(" does not fit in 16 bits: it is written as 0x%04X", item.code);
        } else if (item.kind == ItemKind::character && item.code == 0) {
            t.addf("the double-byte character 0x%02X%02X (a user-defined or extension character) "
                   "has no JIS X 0208 code: it is written as 0x0000",
                   static_cast<unsigned char>(l.text[item.pos]),
                   static_cast<unsigned char>(l.text[item.pos + 1]));
        } else {
            continue;
        }
        ctx.report(Code::ML157, Severity::warning, ctx.at(item.pos + 1), t.view());
    }
}

} // namespace morvel::lint
