#include "lint/fix.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "lint/convert.h"
#include "lint/encoding_guess.h"
#include "lint/engine.h"
#include "src/stream.h"

namespace morvel::lint {

namespace {

// Keeps the errors of a run: what morvel itself reports, by line and code.
class Errors final : public Sink {
  public:
    void finding(const Finding& f) override {
        if (f.severity == Severity::error)
            seen.push_back({f.at.line, f.code, std::string(f.message)});
    }
    struct Error {
        std::int64_t line;
        Code code;
        std::string message;
    };
    std::vector<Error> seen;
};

// What a lint of a text told: the repairs proposed, the lengths checked, the sizes of the lines
// asked for and the errors.
struct Run {
    std::vector<Repair> repairs;
    std::vector<LengthFact> lengths;
    std::vector<LineSize> sizes;
    Errors errors;
};

Run run(std::string_view text, RuleSet repair, bool utf8_console,
        const std::vector<std::int64_t>* sized = nullptr,
        const std::vector<std::int64_t>* recount = nullptr) {
    Run r;
    MemoryInput in(text.data(), text.size());
    Options options;
    options.utf8_console = utf8_console;
    options.repairs = &r.repairs;
    options.repair_rules = repair;
    options.lengths = &r.lengths;
    options.sized = sized;
    options.sizes = sized != nullptr ? &r.sizes : nullptr;
    options.recount = recount;
    lint(in, options, r.errors);
    return r;
}

// Lines are recorded in the order of the file, so each list is sorted by its line.
std::uint64_t size_of(const std::vector<LineSize>& sizes, std::int64_t line) {
    const auto it = std::lower_bound(sizes.begin(), sizes.end(), line,
                                     [](const LineSize& s, std::int64_t l) { return s.line < l; });
    return it != sizes.end() && it->line == line ? it->bytes : 0;
}

const LengthFact* fact_at(const std::vector<LengthFact>& facts, std::int64_t end_line) {
    const auto it =
        std::lower_bound(facts.begin(), facts.end(), end_line,
                         [](const LengthFact& f, std::int64_t l) { return f.end_line < l; });
    return it != facts.end() && it->end_line == end_line ? &*it : nullptr;
}

bool error_before(const Errors::Error& a, const Errors::Error& b) {
    return a.line != b.line ? a.line < b.line : a.code < b.code;
}

// The repairs of lines first to last: [lo, hi) of repairs, which are in the order of the file.
std::pair<std::size_t, std::size_t> lines_between(const std::vector<Repair>& repairs,
                                                  std::int64_t first, std::int64_t last) {
    auto line_below = [](const Repair& r, std::int64_t l) { return r.at.line < l; };
    const auto lo = std::lower_bound(repairs.begin(), repairs.end(), first, line_below);
    const auto hi = std::lower_bound(lo, repairs.end(), last + 1, line_below);
    return {static_cast<std::size_t>(lo - repairs.begin()),
            static_cast<std::size_t>(hi - repairs.begin())};
}

// The repairs of rows and tabs that bring no new message of morvel, with the LEN: rows to
// recount; those left out are added to withheld.
std::vector<Repair> guarded(std::string_view text, std::vector<Repair> repairs, bool recount_ok,
                            bool utf8_console, std::vector<std::int64_t>& recount,
                            std::vector<Withheld>& withheld) {
    if (repairs.empty()) return repairs;
    std::stable_sort(repairs.begin(), repairs.end(),
                     [](const Repair& a, const Repair& b) { return a.at.line < b.at.line; });
    std::vector<std::int64_t> lines;
    for (const Repair& r : repairs) lines.push_back(r.at.line);
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    Run before = run(text, RuleSet::none(), utf8_console, &lines);
    std::sort(before.errors.seen.begin(), before.errors.seen.end(), error_before);
    // Each round leaves out at least one repair, or ends; the segments are independent, so
    // one round handles all of them.
    while (!repairs.empty()) {
        recount.clear();
        const std::string repaired = apply_repairs(text, repairs);
        const Run after = run(repaired, RuleSet::none(), utf8_console, &lines);
        std::vector<std::string> why(repairs.size()); // non-empty: left out
        for (const LengthFact& f : after.lengths) {
            // LEN: AUTO that held (the segment was empty) is replaced by the count below, as
            // a number is recounted.
            if (f.given == f.counted) continue;
            // The same LEN: row checked before: wrong then, there is no new message; right
            // then, the rows changed what the segment holds, and it can be recounted. A LEN:
            // that the repairs bring into the check is not.
            const LengthFact* was = fact_at(before.lengths, f.end_line);
            const bool same = was != nullptr && was->len_line == f.len_line && f.len_line != 0;
            if (same && was->given != was->counted) continue;
            const bool recountable = same && f.recountable;
            if (recount_ok && recountable) {
                recount.push_back(f.len_line);
                continue;
            }
            char declares[64];
            if (f.is_auto) {
                std::snprintf(declares, sizeof declares, "is AUTO");
            } else {
                std::snprintf(declares, sizeof declares, "%s %lld",
                              f.given != 0 ? "declares" : "reads", static_cast<long long>(f.given));
            }
            char where[32] = "";
            if (f.len_line != 0)
                std::snprintf(where, sizeof where, " on line %lld",
                              static_cast<long long>(f.len_line));
            char text_why[240];
            std::snprintf(text_why, sizeof text_why,
                          "with it repaired, the segment would hold %lld bytes where LEN:%s %s%s",
                          static_cast<long long>(f.counted), where, declares,
                          !same          ? ", a LEN: that morvel did not check before"
                          : !recountable ? ", and that LEN: is no number to recount"
                                         : "; with the length rule (ML131) selected, --fix "
                                           "recounts it");
            // The repairs of the segment that changed what their line writes, or its LEN: row;
            // when none did, all of the segment's.
            const auto [lo, hi] = lines_between(repairs, f.begin_line, f.end_line);
            bool any = false;
            for (std::size_t i = lo; i < hi; i++) {
                const std::int64_t line = repairs[i].at.line;
                if (line == f.len_line ||
                    size_of(before.sizes, line) != size_of(after.sizes, line)) {
                    why[i] = text_why;
                    any = true;
                }
            }
            for (std::size_t i = lo; i < hi && !any; i++) why[i] = text_why;
        }
        // Any other message of morvel the repairs bring: the repair on its line, or the last
        // one before it, is left out.
        for (const Errors::Error& e : after.errors.seen) {
            if (code_rule(e.code) == Rule::length ||
                std::binary_search(before.errors.seen.begin(), before.errors.seen.end(), e,
                                   error_before))
                continue;
            std::size_t pick = lines_between(repairs, 1, e.line).second;
            pick = pick > 0 ? pick - 1 : 0;
            if (why[pick].empty())
                why[pick] = "with it repaired, line " + std::to_string(e.line) +
                            " would draw a message of morvel: " + e.message;
        }
        std::vector<Repair> kept;
        for (std::size_t i = 0; i < repairs.size(); i++) {
            if (why[i].empty()) {
                kept.push_back(std::move(repairs[i]));
            } else {
                withheld.push_back({repairs[i].code, repairs[i].at.line, std::move(why[i])});
            }
        }
        const bool dropped = kept.size() < repairs.size();
        repairs = std::move(kept);
        if (!dropped) break;
    }
    std::sort(recount.begin(), recount.end());
    std::sort(withheld.begin(), withheld.end(), [](const Withheld& a, const Withheld& b) {
        return a.line != b.line ? a.line < b.line : a.code < b.code;
    });
    return repairs;
}

// The repairs of the text after first (given as ranges of that text) as ranges of the text
// before it: a repair inside one of first's is made part of it.
std::vector<Repair> compose(std::vector<Repair> first, std::vector<Repair> second) {
    auto by_offset = [](const Repair& a, const Repair& b) { return a.offset < b.offset; };
    std::stable_sort(first.begin(), first.end(), by_offset);
    std::stable_sort(second.begin(), second.end(), by_offset);
    std::vector<std::int64_t> size; // of first's texts, before anything is made part of them
    for (const Repair& f : first) size.push_back(static_cast<std::int64_t>(f.text.size()));
    std::vector<Repair> out;
    std::size_t i = 0;
    std::int64_t delta = 0; // what first[0, i) add to the text's length
    std::int64_t inner = 0; // what second added to first[i]'s text so far
    for (Repair& r : second) {
        const auto r_start = static_cast<std::int64_t>(r.offset);
        const auto r_end = r_start + static_cast<std::int64_t>(r.length);
        bool inside = false;
        while (i < first.size()) {
            const std::int64_t start = static_cast<std::int64_t>(first[i].offset) + delta;
            const std::int64_t end = start + size[i];
            if (r_start >= start && r_end <= end) {
                inside = true;
                first[i].text.replace(static_cast<std::size_t>(r_start - start + inner), r.length,
                                      r.text);
                inner +=
                    static_cast<std::int64_t>(r.text.size()) - static_cast<std::int64_t>(r.length);
                break;
            }
            if (end > r_start) break;
            delta += size[i] - static_cast<std::int64_t>(first[i].length);
            inner = 0;
            i++;
        }
        if (inside) continue;
        r.offset = static_cast<std::uint64_t>(r_start - delta);
        out.push_back(std::move(r));
    }
    for (Repair& f : first) out.push_back(std::move(f));
    std::stable_sort(out.begin(), out.end(), by_offset);
    return out;
}

// Each recount made one with the repairs of its segment's rows: a range from the first to the
// last, given with the first row's finding. edits are in the order of the file.
std::vector<Repair> joined(std::string_view text, std::vector<Repair> edits,
                           const std::vector<LengthFact>& lengths,
                           const std::vector<std::int64_t>& recount) {
    std::vector<const LengthFact*> segments; // of the recounts, in the order of the file
    for (const LengthFact& f : lengths) {
        if (f.len_line != 0 && std::binary_search(recount.begin(), recount.end(), f.len_line))
            segments.push_back(&f);
    }
    std::vector<Repair> out;
    std::size_t i = 0;
    for (const LengthFact* f : segments) {
        while (i < edits.size() && edits[i].at.line < f->begin_line) out.push_back(edits[i++]);
        const std::size_t lo = i;
        std::size_t first_row = edits.size();
        while (i < edits.size() && edits[i].at.line <= f->end_line) {
            if (first_row == edits.size() && edits[i].rule != Rule::length) first_row = i;
            i++;
        }
        if (i - lo < 2 || first_row == edits.size()) {
            for (std::size_t k = lo; k < i; k++) out.push_back(edits[k]);
            continue;
        }
        const std::uint64_t start = edits[lo].offset;
        const std::uint64_t end = edits[i - 1].offset + edits[i - 1].length;
        std::vector<Repair> parts(edits.begin() + static_cast<std::ptrdiff_t>(lo),
                                  edits.begin() + static_cast<std::ptrdiff_t>(i));
        for (Repair& p : parts) p.offset -= start;
        Repair one = edits[first_row];
        one.offset = start;
        one.length = end - start;
        one.text = apply_repairs(text.substr(start, end - start), std::move(parts));
        one.what = "rows realigned and LEN: recounted";
        out.push_back(std::move(one));
    }
    while (i < edits.size()) out.push_back(edits[i++]);
    return out;
}

// One UTF-8 character at p (valid UTF-8 is known); returns its length and sets *cp.
std::size_t utf8_char(const unsigned char* p, std::size_t left, std::uint32_t* cp) {
    const unsigned char b = p[0];
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (n > left) n = left;
    std::uint32_t v = n == 1 ? b : n == 2 ? b & 0x1Fu : n == 3 ? b & 0x0Fu : b & 0x07u;
    for (std::size_t i = 1; i < n; i++) v = v << 6 | (p[i] & 0x3Fu);
    *cp = v;
    return n;
}

// The UTF-8 text before a Ctrl-Z in Shift_JIS; in each line only the part before a NUL, which is
// all morvel reads. False (with the characters it cannot convert) when Shift_JIS lacks any.
bool to_sjis(std::string_view text, std::size_t from, std::string& out,
             std::vector<Refusal>& refused) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    out.assign(text.substr(0, from));
    std::int64_t line = 1;
    std::size_t line_start = 0;
    bool after_nul = false;
    std::size_t i = from;
    while (i < n) {
        if (p[i] == 0x1A) break;
        if (p[i] == '\n') {
            out += '\n';
            line++;
            line_start = ++i;
            after_nul = false;
            continue;
        }
        if (p[i] == 0 || after_nul) {
            after_nul = true;
            out += static_cast<char>(p[i++]);
            continue;
        }
        std::uint32_t cp;
        const std::size_t len = utf8_char(p + i, n - i, &cp);
        char sjis[2];
        const int got = sjis_of_code_point(cp, sjis);
        if (got == 0) {
            char msg[160];
            std::snprintf(msg, sizeof msg,
                          "U+%04X has no Shift_JIS code that morvel reads back as this character: "
                          "the file is left in UTF-8",
                          cp);
            refused.push_back(
                {{line, static_cast<std::int64_t>(i - line_start) + 1}, std::string(msg)});
        } else {
            out.append(sjis, static_cast<std::size_t>(got));
        }
        i += len;
    }
    out.append(text.substr(i));
    return refused.empty();
}

} // namespace

std::string apply_repairs(std::string_view text, std::vector<Repair> repairs) {
    std::stable_sort(repairs.begin(), repairs.end(),
                     [](const Repair& a, const Repair& b) { return a.offset < b.offset; });
    std::string out;
    std::uint64_t at = 0;
    for (const Repair& r : repairs) {
        if (r.offset < at || r.offset + r.length > text.size()) continue; // overlaps: skipped
        out.append(text.substr(at, r.offset - at));
        out += r.text;
        at = r.offset + r.length;
    }
    out.append(text.substr(at));
    return out;
}

FixResult fix_source(std::string_view original, bool utf8_console, const RuleSet& selected) {
    FixResult result;
    std::string text(original);

    EncodingGuess guess;
    guess.feed(reinterpret_cast<const unsigned char*>(original.data()), original.size());
    const bool bom = guess.bom() && selected.has(Code::ML001);
    // The marks at the start: marks repeated there (a file that went through two tools that
    // each added one) go with the first, so that a second --fix finds nothing left to do.
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    std::size_t marks = 0;
    if (bom) {
        while (original.substr(marks, kMark.size()) == kMark) marks += kMark.size();
    }
    bool converted_now = false;
    if (guess.verdict() == EncodingGuess::Verdict::utf8 && selected.has(Code::ML002)) {
        std::string converted;
        if (!to_sjis(original, marks, converted, result.refused)) {
            result.text = std::string(original);
            return result; // left as it was
        }
        text = std::move(converted);
        result.applied.push_back(
            {0, 0, {}, Rule::encoding, {1, 1}, "converted from UTF-8 to Shift_JIS", Code::ML002});
        converted_now = true;
    }
    if (bom) {
        text.erase(0, marks);
        result.applied.insert(
            result.applied.begin(),
            {0, 0, {}, Rule::encoding, {1, 1}, "UTF-8 byte-order mark removed", Code::ML001});
    }

    const bool converted = converted_now;
    RuleSet rows = RuleSet::none();
    rows.add(Rule::column);
    rows.add(Rule::tab);
    std::vector<std::int64_t> recount;
    std::vector<Repair> repairs =
        guarded(text, run(text, rows.both(selected), utf8_console).repairs,
                selected.has(Code::ML131), utf8_console, recount, result.withheld);
    const std::string before_rows = text;
    text = apply_repairs(text, repairs);
    for (const Repair& r : repairs) result.applied.push_back(r);

    RuleSet lengths = RuleSet::none();
    lengths.add(Rule::length);
    Run counted = run(text, lengths.both(selected), utf8_console, nullptr, &recount);
    text = apply_repairs(text, counted.repairs);
    for (const Repair& r : counted.repairs) result.applied.push_back(r);

    // The edits as ranges of the original.
    if (converted) {
        result.edits.push_back({0,
                                original.size(),
                                text,
                                Rule::encoding,
                                {1, 1},
                                "converted from UTF-8 to Shift_JIS",
                                Code::ML002});
    } else {
        result.edits = joined(before_rows, compose(std::move(repairs), std::move(counted.repairs)),
                              counted.lengths, recount);
        for (Repair& e : result.edits) e.offset += marks;
        if (bom)
            result.edits.insert(result.edits.begin(), {0,
                                                       marks,
                                                       {},
                                                       Rule::encoding,
                                                       {1, 1},
                                                       "UTF-8 byte-order mark removed",
                                                       Code::ML001});
    }
    result.text = std::move(text);
    return result;
}

} // namespace morvel::lint
