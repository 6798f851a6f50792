// [column]: in a segment, a type name, a header keyword or a value that starts off its column, a
// name that runs into the value column, text between the columns that morvel ignores; and a
// directive, header keyword or comment that does not start at position 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "lint/realign.h"
#include "lint/rule_column.h"
#include "lint/scratch.h"
#include "src/keywords.h"
#include "src/revf.h"
#include "src/valtype.h"

namespace morvel::lint {

namespace {

// Cuts blanks and line feeds from the end only; blanks inside stay, and a blank column becomes an
// empty string.
std::string trimmed(const char* column) {
    std::string s(column);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
    return s;
}

// The same misplaced statement does different things depending on how its line was classified;
// kinds not listed get the last sentence.
const char* consequence(Kind k) {
    switch (k) {
    case Kind::data:
        return "morvel reads the line as a data row whose type column names no type";
    case Kind::text:
        return "in the text block it is read as text";
    case Kind::numbers:
        return "in the number block its words are read as numbers";
    default:
        break;
    }
    return "morvel ignores the line";
}

} // namespace

// Runs the row check that fits the line's kind, then statement() if the line is still unexplained.
// The second test reads l.explained again because the row check may have reported something in
// between. Header lines do not go on to statement().
void ColumnCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    if (l.piece > 0 || l.has_tab || l.explained) return;
    if (l.kind == Kind::data) data_row(ctx);
    if (l.kind == Kind::header) header_row(ctx);
    if (!l.explained && (l.kind == Kind::data || l.kind == Kind::text || l.kind == Kind::numbers ||
                         l.kind == Kind::ignored))
        statement(ctx);
}

// Finishes a message that the caller has begun, so it has to run before t.view() is reported. It
// says whether --fix can align the row, with bytes set also what the row writes now and would
// write realigned, and records the repair when nothing stands against it.
void ColumnCheck::realigned(Context& ctx, Text& t, Code code, bool header, Position at,
                            bool bytes) {
    const Line& l = ctx.line();
    const std::optional<std::string> row = realign(l.body_text(), header);
    if (!row) {
        // Reached both when no shift aligns the row and when more than one does, since realign()
        // returns nothing in either case.
        t.add("; --fix leaves it: no single shift of its fields by one or two positions aligns "
              "it");
        return;
    }
    if (bytes) {
        const unsigned char* out = ctx.written();
        const std::string now(reinterpret_cast<const char*>(out), l.out_len);
        const std::string then = row_bytes(*row);
        // Equal bytes mean the shift changes only the look of the row, and then nothing is added
        // about output.
        if (now != then) {
            t.add(" (it writes ");
            if (now.empty()) {
                t.add("nothing");
            } else {
                t.hex(out, l.out_len);
            }
            t.add("; realigned, ");
            t.hex(reinterpret_cast<const unsigned char*>(then.data()), then.size());
            t.add(")");
        }
    }
    if (const std::string* why = ctx.withheld(code)) {
        t.add("; --fix leaves it: ").add(*why);
        return;
    }
    t.add("; --fix realigns it");
    // The repair replaces the l.body bytes from l.start with the whole new row, so the range has
    // to match the file byte for byte. A line that was cut or held a carriage return gets no
    // range.
    if (!l.cut && !l.has_cr)
        ctx.repair(code, l.start, static_cast<std::uint64_t>(l.body), *row, at,
                   "row realigned to its columns");
}

// Tests the causes in a fixed order and returns after the first that fits, so a row gets at most
// one report. Later tests rely on earlier ones: past the crossing test, for example, no word
// covers both positions 33 and 34.
void ColumnCheck::data_row(Context& ctx) {
    const Line& l = ctx.line();
    const Columns a = columns_of(l);
    // The common row: a type morvel read, nothing in the id column, nothing at positions 31 to
    // 33 and the value at 34. None of the cases below applies to it.
    if (!ctx.has(Event::no_type) && l.body >= kValueAt &&
        std::memcmp(l.text, "        ", kTypeAt - 1) == 0 && l.at(kTypeAt) != ' ' &&
        l.at(kNameEnd - 2) == ' ' && l.at(kNameEnd - 1) == ' ' && l.at(kNameEnd) == ' ' &&
        l.at(kValueAt) != ' ')
        return;
    const std::string_view body = l.body_text();
    const Context::Words& split = ctx.words();
    const Word* w = split.at;
    const int n = split.count;
    if (n == 0) return;
    const std::string_view first = word_text(body, w[0]);
    Text t = ctx.text();
    if (ctx.has(Event::no_type)) {
        if (!is_type_name(first)) return; // the keyword check's, or no type at all
        Position at = ctx.at(w[0].start);
        // Either the type itself is off position 9, or it stands there and the next word begins at
        // 18 or before, which spoils the type column.
        if (w[0].start != kTypeAt) {
            t.source(first).addf(" starts at position %d; types start at position 9", w[0].start);
        } else if (n > 1 && w[1].start <= kTypeEnd) {
            at = ctx.at(w[1].start);
            t.add("the name '").source(word_text(body, w[1]));
            t.addf("' starts at position %d, inside the type column (9 to 18)", w[1].start);
        } else {
            return;
        }
        t.add(", so the type column holds '").source(a.vtype, std::strlen(a.vtype));
        t.add("', which names no type: the row writes nothing");
        // No comparison of bytes here, as the message has already said that the row writes
        // nothing.
        realigned(ctx, t, Code::ML021, false, at, false);
        ctx.report_for(Event::no_type, Code::ML021, at, t.view());
        return;
    }
    const std::string type = trimmed(a.vtype);
    if (l.at(kTypeAt - 1) != ' ' || w[0].start < kTypeAt) {
        int k = 0;
        while (k + 1 < n && w[k].end < kTypeAt) k++;
        // Prefers a word that reaches from the id column into the type column. A word at 7 to 10
        // is chosen over one at 1 to 3; with words at 1 to 3 and 9 to 12 none reaches across, and
        // the first is named.
        const Word& shifted = w[k].start < kTypeAt && w[k].end >= kTypeAt ? w[k] : w[0];
        const std::string_view word = word_text(body, shifted);
        const Position at = ctx.at(shifted.start);
        Code code = Code::ML022;
        // The row did get a type, so what remains of the shifted name from position 9 on was
        // itself read as one, and the row may write something other than its source suggests.
        if (shifted.end >= kTypeAt && is_type_name(word)) {
            code = Code::ML020;
            t.source(word).addf(" starts at position %d; types start at position 9, so this row "
                                "is read as %s",
                                shifted.start, type.c_str());
            realigned(ctx, t, code, false, at, true);
        } else {
            t.add("'").source(word).add("' stands in the id column (positions 1 to 8), which "
                                        "data rows ignore");
        }
        ctx.report(code, Severity::warning, at, t.view());
        return;
    }
    const std::string value = trimmed(a.vvalue);
    // Characters at both 33 and 34 mean that one word runs across the border. That word ends at 34
    // or later, so the loop below is sure to stop.
    if (l.at(kNameEnd) != ' ' && l.at(kValueAt) != ' ') {
        int k = 0;
        while (w[k].end < kValueAt) k++;
        const Position at = ctx.at(w[k].start);
        // The second word counts as an overlong name if it starts by position 21, two past the
        // start of the name column, and otherwise as a value that began early. A word at 20 to 36
        // is a name; one starting at 32 is a value.
        if (k == 1 && w[k].start <= kNameAt + 2) {
            t.add("the name '").source(word_text(body, w[k]));
            t.addf("' runs to position %d, into the value column (34 on)", w[k].end);
        } else {
            t.addf("the value starts at position %d; values start at position 34", w[k].start);
        }
        t.add(", so the value column reads '").source(value).add("'");
        realigned(ctx, t, Code::ML023, false, at, true);
        ctx.report(Code::ML023, Severity::warning, at, t.view());
        return;
    }
    // No word crosses the border here, so the start of the last word tells whether the value
    // column holds anything.
    const bool has_value = w[n - 1].start >= kValueAt;
    // Needing two words keeps the type from being taken for the value. A name that merely ends in
    // a digit does not count, since value_like() looks at the first character.
    if (!has_value && n >= 2 && w[n - 1].start >= kNameAt && value_like(l.at(w[n - 1].start))) {
        const Position at = ctx.at(w[n - 1].start);
        t.add("the value column (34 on) is empty: ").source(word_text(body, w[n - 1]));
        t.addf(" at position %d stands in the name column", w[n - 1].start);
        realigned(ctx, t, Code::ML024, false, at, true);
        ctx.report(Code::ML024, Severity::warning, at, t.view());
        return;
    }
    // A number that ends the name column next to a value: the value may start early, its first
    // number left in the name column.
    if (has_value) {
        int k = 0;
        while (w[k].start < kValueAt) k++;
        // Word k is the first in the value column, and k of at least 2 means that the word before
        // it is not the type. With "12" at 31 to 32 and "40" at 34, the "12" ends within the last
        // three name positions and both look like values, so the row is reported.
        if (k >= 2 && w[k - 1].start >= kNameAt && w[k - 1].end >= kNameEnd - 2 &&
            value_like(l.at(w[k - 1].start)) && value_like(l.at(w[k].start))) {
            const Position at = ctx.at(w[k - 1].start);
            t.add("'").source(word_text(body, w[k - 1]));
            t.addf("' at position %d, in the name column, looks like the start of the value, "
                   "so the value column reads '",
                   w[k - 1].start);
            t.source(value).add("'");
            realigned(ctx, t, Code::ML025, false, at, true);
            ctx.report(Code::ML025, Severity::warning, at, t.view());
            return;
        }
    }
    // A drawing mode must begin right at position 34.
    if (keyword_equal(a.vtype, "BYTE", 4) && keyword_equal(a.vname, "mode", 4) &&
        l.at(kValueAt) == ' ' && has_value) {
        int k = 0;
        while (w[k].start < kValueAt) k++;
        const char c = l.at(w[k].start);
        // Only a letter can begin a mode name; a number after the blank is left alone.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            const Position at = ctx.at(w[k].start);
            t.add("the drawing mode ").source(word_text(body, w[k]));
            t.addf(" starts at position %d; it must start at 34, so the row reads it as the "
                   "number 0 (STORE)",
                   w[k].start);
            realigned(ctx, t, Code::ML026, false, at, false);
            ctx.report(Code::ML026, Severity::warning, at, t.view());
        }
    }
}

// Reports at most one case: a value across the border at 33 and 34, then text before the value
// column, then an ID: value that starts late. A keyword begins at position 1, which is why its
// length can serve as its last position.
void ColumnCheck::header_row(Context& ctx) {
    const Line& l = ctx.line();
    const Columns a = columns_of(l);
    const std::string_view body = l.body_text();
    const std::string_view keyword = kHeaderKeywords[l.header];
    const int key_end = static_cast<int>(keyword.size()); // its last position
    // The common row: the keyword, blanks up to position 33, the value from 34.
    if (l.body >= kValueAt && l.at(kValueAt) != ' ') {
        static constexpr char kBlanks[kNameEnd + 1] = "                                 ";
        // An array longer than its literal is filled up with zeros, so testing the last blank,
        // index 32, proves that the literal really holds 33 of them.
        static_assert(sizeof kBlanks == kNameEnd + 1 && kBlanks[kNameEnd - 1] == ' ');
        // For LEN: this is 29 characters, positions 5 to 33.
        const auto between = static_cast<std::size_t>(kNameEnd - key_end);
        if (std::memcmp(l.text + key_end, kBlanks, between) == 0) return;
    }
    const Context::Words& split = ctx.words();
    const Word* w = split.at;
    const int n = split.count;
    if (n == 0) return;
    // What is read as the value, for the messages.
    char read[64];
    // The value comes from the state after the line, not from parsing the text again, so the
    // message shows what was really taken from the row.
    switch (l.header) {
    case kId:
        std::snprintf(read, sizeof read, "the identifier 0x%02X", ctx.after().seg_id);
        break;
    case kLen:
        std::snprintf(read, sizeof read, "the length %d", ctx.after().seg_length);
        break;
    case kSubid:
        std::snprintf(read, sizeof read, "%d", ctx.after().fusen.subid);
        break;
    default:
        std::snprintf(read, sizeof read, "%d", ctx.after().fusen.attr);
        break;
    }
    // Only ID: rows have an event of their own to report under; the other keywords pass none.
    const Event e = l.header == kId ? Event::no_segment_symbol : Event::none;
    Text t = ctx.text();
    // Text after the keyword and before the value column: glued to the keyword, or words of
    // its own.
    int between = w[0].end > key_end ? key_end + 1 : 0;
    int k = 1;
    // Looked for only when nothing is glued to the keyword: "LEN:40" gives position 5 and "LEN:
    // 40" gives 6.
    if (between == 0 && n > 1 && w[1].start < kValueAt) {
        between = w[1].start;
        k = 2;
    }
    const bool crosses = l.at(kNameEnd) != ' ' && l.at(kValueAt) != ' ';
    const bool value_empty = w[n - 1].end < kValueAt;
    if (crosses) {
        int c = 0;
        while (w[c].end < kValueAt) c++;
        // Index 0 means that keyword and value form one unbroken word, so the value is taken to
        // start right after the keyword.
        const int start = c == 0 ? between : w[c].start;
        const Position at = ctx.at(start);
        t.addf("the value starts at position %d; values start at position 34, so ", start);
        t.add(keyword).add(" reads '").source(trimmed(a.vvalue)).add("'");
        // An ID: row that found no symbol has no identifier to show, so the reading is left out.
        if (l.header != kId || !ctx.has(e)) t.add(" as ").add(read);
        realigned(ctx, t, Code::ML027, true, at, false);
        ctx.report_for(e, Code::ML027, at, t.view());
        return;
    }
    (void)k;
    if (between != 0) {
        const Position at = ctx.at(between);
        // Runs to the last word when the value column is empty, else to position 33. For "LEN:
        // 40" it starts at 7 and ends at 8, two characters; trimmed() later removes the blanks
        // that the longer range takes in.
        const std::string_view text = body.substr(
            static_cast<std::size_t>(between - 1),
            static_cast<std::size_t>((value_empty ? w[n - 1].end : kNameEnd) - between + 1));
        if (value_empty) {
            t.add("'").source(trimmed(std::string(text).c_str()));
            t.addf("' at position %d lies outside the value column (34 on), which is empty, so ",
                   between);
            t.add(keyword).add(l.header == kId ? " finds no identifier" : " reads 0");
        } else {
            t.add("'").source(trimmed(std::string(text).c_str()));
            t.addf("' at position %d stands between the columns (positions %d to 33), which "
                   "header rows ignore",
                   between, key_end + 1);
        }
        realigned(ctx, t, Code::ML028, true, at, false);
        ctx.report_for(e, Code::ML028, at, t.view());
        return;
    }
    // The value starts beyond 34 with a blank at 34. This is reported for ID: alone, and only when
    // it found no symbol. The value column is not empty and no word crosses into it, so the loop
    // finds a word.
    if (l.header == kId && ctx.has(e) && l.at(kValueAt) == ' ' && !value_empty) {
        int c = 0;
        while (w[c].start < kValueAt) c++;
        const Position at = ctx.at(w[c].start);
        t.source(word_text(body, w[c]))
            .addf(" starts at position %d; values start at position "
                  "34, so ID: finds no symbol",
                  w[c].start);
        realigned(ctx, t, Code::ML029, true, at, false);
        ctx.report_for(e, Code::ML029, at, t.view());
    }
}

// Looks for a directive, then a header keyword, then a comment, and reports the first that
// matches. A line with none of them passes without a word.
void ColumnCheck::statement(Context& ctx) {
    const Line& l = ctx.line();
    // Off position 1, a statement is no statement: a data row then names no type.
    if (l.at(1) != ' ' || (l.kind == Kind::data && !ctx.has(Event::no_type))) return;
    const std::string_view body = l.body_text();
    const Context::Words& split = ctx.words();
    const Word* w = split.at;
    const int n = split.count;
    if (n == 0) return;
    // Points into the line rather than at the first word alone, because the test for SET also
    // reads the separator and the name after it.
    const char* from = l.text + (w[0].start - 1);
    const std::string_view first = word_text(body, w[0]);
    const char* what = nullptr;
    std::string_view name;
    for (int i = 0; i < kDirectiveCount && what == nullptr; i++) {
        const std::string_view d = kDirectiveKeywords[i];
        // The loop ends at the first directive that matches, as its condition tests what.
        if (!begins_with_keyword(from, d)) continue;
        // SET needs its separator and a preset name to be taken for one.
        if (i == kSet && (from[3] != ' ' || get_rev_fusen(from + 4) == 0 || from[4] == ' '))
            continue;
        what = "directives";
        name = d;
    }
    // Header keywords are looked for only in data and ignored lines; in text and number blocks
    // such a word raises no report.
    const bool rows = l.kind == Kind::data || l.kind == Kind::ignored;
    if (what == nullptr && rows && header_keyword(first) >= 0) {
        what = "header keywords";
        name = first;
    }
    // A prefix is enough, so "//note" without a blank counts as a comment too.
    if (what == nullptr && first.substr(0, 2) == "//") {
        what = "comments";
        name = "//";
    }
    if (what == nullptr) return;
    const Position at = ctx.at(w[0].start);
    Text t = ctx.text();
    t.add(name).addf(" starts at position %d; %s are recognised only at position 1, so ",
                     w[0].start, what);
    t.add(consequence(l.kind));
    // Of the three, only a header row has columns to be realigned to; directives and comments get
    // the message without an offer of repair.
    if (std::string_view(what) == "header keywords")
        realigned(ctx, t, Code::ML030, true, at, false);
    // A text line is reported under the event for characters, the other kinds under the one for a
    // missing type.
    ctx.report_for(l.kind == Kind::text ? Event::no_character : Event::no_type, Code::ML030, at,
                   t.view());
}

} // namespace morvel::lint
