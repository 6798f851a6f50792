// The context the checks see: positions in the file, morvel's messages claimed, findings and
// repairs passed on.
#include "lint/context.h"

#include <algorithm>

#include "lint/engine.h"

namespace morvel::lint {

// Options, sink, tee and after are held by reference, so they have to outlive the context, and
// after() shows whatever the snapshot holds at the time of the call.
Context::Context(const Options& options, Sink& sink, const Tee& tee, const Snapshot& after)
    : options_(options), utf8_(options.utf8_console), sink_(sink), tee_(tee), after_(after) {}

Position Context::at_counted(int p) const {
    const Line& l = *line_;
    Position pos{l.phys, 1};
    if (!tee_.holds(l.start, l.end)) {
        pos.col = static_cast<std::int64_t>(l.start - l.phys_start) + p;
        return pos;
    }
    // Carriage returns take a column in the file but no position in morvel's line. With the bytes
    // A, CR, B at the start of a line, p = 2 stops on B and gives column 3. When p lies past the
    // text, the loop runs out and gives the column after the last byte.
    std::uint64_t o = l.start;
    int seen = 0;
    for (; o < l.end; o++) {
        if (tee_.at(o) == '\r') continue;
        if (++seen == p) break;
    }
    pos.col = static_cast<std::int64_t>(o - l.phys_start) + 1;
    return pos;
}

void Context::measure(Finding& f) const {
    f.begin = {f.at.col, f.at.col, f.at.col};
    f.end = f.begin;
    const Line& l = *line_;
    // The file's line from its start: held by the tee while it is the line being read; an
    // earlier line is taken to be one byte per column (its findings stand in ASCII text).
    const std::uint64_t from = l.phys_start;
    const auto target = from + static_cast<std::uint64_t>(f.at.col - 1);
    if (f.at.line != l.phys || !tee_.holds(from, target)) return;
    ColumnCounts c{1, 1, 1};
    std::uint64_t o = from;
    auto step = [&](std::uint64_t limit) {
        const unsigned char b = o < limit ? tee_.at(o) : 0;
        const bool pair = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && o + 1 < limit &&
                          tee_.holds(o, o + 2) && tee_.at(o + 1) >= 0x40 &&
                          tee_.at(o + 1) != 0x7F && tee_.at(o + 1) <= 0xFC;
        const int bytes = pair ? 2 : 1;
        c.bytes += bytes;
        // A tab advances to the next stop of 8: from column 1 or 5 it goes to 9. A double-byte
        // pair is 2 wide on display but one character.
        c.display += b == '\t' ? 8 - (c.display - 1) % 8 : bytes;
        c.chars += 1;
        o += static_cast<std::uint64_t>(bytes);
    };
    while (o < target) step(target + 1);
    f.begin = c;
    // The word that begins there: up to a blank, a tab or the line's end.
    const std::uint64_t line_end = l.end;
    while (o < line_end && tee_.holds(o, o + 1)) {
        const unsigned char b = tee_.at(o);
        if (b == ' ' || b == '\t' || b == '\r' || b == '\n') break;
        step(line_end);
    }
    f.end = c;
}

Message* Context::message(Event e) {
    // Takes the first match still unclaimed, so two messages of one event are claimed one after
    // the other.
    for (int i = 0; i < line_->message_count; i++) {
        Message& m = line_->messages[i];
        if (m.event == e && !m.claimed) return &m;
    }
    return nullptr;
}

bool Context::has(Event e) const {
    return const_cast<Context*>(this)->message(e) != nullptr;
}

bool Context::claim(Event e) {
    Message* m = message(e);
    if (m == nullptr) return false;
    m->claimed = true;
    claimed_line_ = m->line;
    return true;
}

void Context::report(Code code, Severity severity, Position at, std::string_view message) {
    // Set before the early returns, so a finding that is silenced, suppressed or not selected
    // still explains the line. The claimed line number is cleared there too, so that it cannot
    // leak into a later report.
    line_->explained = true;
    const std::int64_t morvel_line = claimed_line_;
    claimed_line_ = 0;
    if (silenced_) return;
    if (!suppressions_.empty() && suppressions_.covers(code, at.line)) return;
    if (!options_.rules.has(code)) return;
    const Rule rule = code_rule(code);
    shown_[static_cast<int>(severity)]++;
    Finding f{at, severity, rule, message, code};
    measure(f);
    if (severity == Severity::error && morvel_line != 0 && morvel_line != at.line) {
        // After a long line morvel's numbers run ahead of the file's: say which it prints.
        Text t(options_.utf8_console);
        t.add(message).addf(" (morvel reports it as line %lld)",
                            static_cast<long long>(morvel_line));
        // The longer text is built in t, so the sink has to be called before this block ends.
        f.message = t.view();
        sink_.finding(f);
        return;
    }
    sink_.finding(f);
}

void Context::report_for(Event e, Code code, Position at, std::string_view message) {
    // claim() runs before report() is entered and leaves it the message's line number, which
    // decides whether morvel's own number is added to the text.
    report(code, claim(e) ? Severity::error : Severity::warning, at, message);
}

bool Context::repairing(Code code) const {
    return options_.repairs != nullptr && options_.repair_rules.has(code);
}

void Context::repair(Code code, std::uint64_t offset, std::uint64_t length, std::string text,
                     Position at, std::string what) {
    if (!repairing(code)) return;
    options_.repairs->push_back(
        {offset, length, std::move(text), code_rule(code), at, std::move(what), code});
}

const std::string* Context::withheld(Code code) const {
    if (options_.withheld == nullptr) return nullptr;
    const std::vector<Withheld>& all = *options_.withheld; // sorted by line, then code
    // Finds the first entry of this line; in an unsorted list entries would be missed.
    const auto it = std::lower_bound(all.begin(), all.end(), line_->phys,
                                     [](const Withheld& w, std::int64_t l) { return w.line < l; });
    for (auto w = it; w != all.end() && w->line == line_->phys; ++w) {
        if (w->code == code) return &w->why;
    }
    return nullptr;
}

void Context::length_checked(const LengthFact& fact) {
    if (options_.lengths != nullptr) options_.lengths->push_back(fact);
}

bool Context::recounting(std::int64_t line) const {
    // A binary search, so the line numbers have to be in ascending order.
    return options_.recount != nullptr &&
           std::binary_search(options_.recount->begin(), options_.recount->end(), line);
}

const TextScan& Context::scan() {
    // The scan belongs to the current line, so scanned_ has to be false again once line_ moves on;
    // split_ and flushed_ work the same way.
    if (!scanned_) {
        scan_text(*line_, written(), scan_);
        scanned_ = true;
    }
    return scan_;
}

const Context::Words& Context::words() {
    if (!split_) {
        words_.count = split_words(line_->body_text(), words_.at, kMaxWords);
        split_ = true;
    }
    return words_;
}

const unsigned char* Context::written() {
    if (!flushed_) {
        output_->flush();
        flushed_ = true;
    }
    // The line's bytes are the last out_len of the recorded output: with 100 recorded and 4
    // written, they start at offset 96. So the call has to come before anything further is
    // recorded, and the pointer holds only until the string changes.
    return reinterpret_cast<const unsigned char*>(recorded_->data() + recorded_->size() -
                                                  line_->out_len);
}

} // namespace morvel::lint
