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

class Quiet final : public Sink {
  public:
    void finding(const Finding&) override {}
};

// The repairs the rules propose for text.
std::vector<Repair> proposed(std::string_view text, RuleSet rules, bool utf8_console) {
    std::vector<Repair> repairs;
    MemoryInput in(text.data(), text.size());
    Options options;
    options.utf8_console = utf8_console;
    options.repairs = &repairs;
    options.repair_rules = rules;
    Quiet quiet;
    lint(in, options, quiet);
    return repairs;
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
    if (guess.verdict() == EncodingGuess::Verdict::utf8 && selected.has(Code::ML002)) {
        std::string converted;
        if (!to_sjis(original, marks, converted, result.refused)) {
            result.text = std::string(original);
            return result; // left as it was
        }
        text = std::move(converted);
        result.applied.push_back(
            {0, 0, {}, Rule::encoding, {1, 1}, "converted from UTF-8 to Shift_JIS"});
    }
    if (bom) {
        text.erase(0, marks);
        result.applied.insert(result.applied.begin(),
                              {0, 0, {}, Rule::encoding, {1, 1}, "UTF-8 byte-order mark removed"});
    }

    RuleSet rows = RuleSet::none();
    rows.add(Rule::column);
    rows.add(Rule::tab);
    std::vector<Repair> repairs = proposed(text, rows.both(selected), utf8_console);
    text = apply_repairs(text, repairs);
    for (Repair& r : repairs) result.applied.push_back(std::move(r));

    RuleSet lengths = RuleSet::none();
    lengths.add(Rule::length);
    repairs = proposed(text, lengths.both(selected), utf8_console);
    text = apply_repairs(text, repairs);
    for (Repair& r : repairs) result.applied.push_back(std::move(r));

    result.text = std::move(text);
    return result;
}

} // namespace morvel::lint
