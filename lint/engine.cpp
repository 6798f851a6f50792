#include "lint/engine.h"

#include <cstring>
#include <memory>

#include "lint/checks.h"
#include "lint/context.h"
#include "lint/listing.h"
#include "src/keywords.h"
#include "src/reader.h"

namespace morvel::lint {

namespace {

// Keeps what the assembler writes for one line; nothing reaches a file.
class LineBytes final : public Output {
  public:
    bool write(const unsigned char* p, std::size_t n) override {
        bytes.append(reinterpret_cast<const char*>(p), n);
        return true;
    }
    std::string bytes;
};

class Discard final : public Output {
  public:
    bool write(const unsigned char*, std::size_t) override { return true; }
};

// A rule for each message of morvel that no check explained.
struct Fallback {
    Rule rule;
    const char* text;
};
Fallback fallback(Event e) {
    switch (e) {
    case Event::not_end_tad:
        return {Rule::structure, "BEGIN TAD while a TAD is open"};
    case Event::not_start_tad:
        return {Rule::structure, "END TAD without BEGIN TAD"};
    case Event::not_end_segment:
        return {Rule::structure, "BEGIN SEGMENT while a segment is open"};
    case Event::not_start_segment:
        return {Rule::structure, "END SEGMENT without BEGIN SEGMENT"};
    case Event::mis_set:
        return {Rule::structure, "SET inside a segment writes nothing"};
    case Event::seg_in_data:
        return {Rule::structure, "segment header after DATA: is not written"};
    case Event::duplicate_seg:
        return {Rule::structure, "a second segment header in one segment is not written"};
    case Event::fusen_in_data:
        return {Rule::structure, "fusen word after DATA: is not written"};
    case Event::duplicate_fusen:
        return {Rule::structure, "a second fusen word in one segment is not written"};
    case Event::no_segment_symbol:
        return {Rule::keyword, "the ID: value is no segment identifier symbol"};
    case Event::no_type:
        return {Rule::keyword, "the type column names no type: the row writes nothing"};
    case Event::given_len:
    case Event::auto_len:
        return {Rule::length, "the declared length differs from what the segment holds"};
    case Event::no_character:
        return {Rule::text, "a token of the text names no code and is dropped"};
    case Event::unknown:
        break;
    }
    return {Rule::structure, "morvel reports an error for this line"};
}

} // namespace

Context::Context(const Options& options, Sink& sink, const Tee& tee, const Asm& after, Asm& probe)
    : options_(options), sink_(sink), tee_(tee), after_(after), probe_(probe) {}

bool Context::utf8() const {
    return options_.utf8_console;
}

Position Context::at(int p) const {
    const Line& l = *line_;
    Position pos{l.phys, 1};
    if (p < 1) p = 1;
    if (!l.has_cr || !tee_.holds(l.start, l.end)) {
        pos.col = static_cast<std::int64_t>(l.start - l.phys_start) + p;
        return pos;
    }
    // Carriage returns count as bytes of the file's line but not as positions of morvel's.
    std::uint64_t o = l.start;
    int seen = 0;
    for (; o < l.end; o++) {
        if (tee_.at(o) == '\r') continue;
        if (++seen == p) break;
    }
    pos.col = static_cast<std::int64_t>(o - l.phys_start) + 1;
    return pos;
}

Message* Context::message(Event e) {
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

void Context::report(Rule rule, Severity severity, Position at, std::string_view message) {
    line_->explained = true;
    const std::int64_t morvel_line = claimed_line_;
    claimed_line_ = 0;
    if (!options_.rules.has(rule)) return;
    shown_[static_cast<int>(severity)]++;
    if (severity == Severity::error && morvel_line != 0 && morvel_line != at.line) {
        // After a long line morvel's numbers run ahead of the file's: say which it prints.
        Text t(options_.utf8_console);
        t.add(message).addf(" (morvel reports it as line %lld)",
                            static_cast<long long>(morvel_line));
        sink_.finding({at, severity, rule, t.view()});
        return;
    }
    sink_.finding({at, severity, rule, message});
}

void Context::report_for(Event e, Rule rule, Position at, std::string_view message) {
    report(rule, claim(e) ? Severity::error : Severity::warning, at, message);
}

bool Context::repairing(Rule rule) const {
    return options_.repairs != nullptr && options_.repair_rules.has(rule);
}

void Context::repair(Rule rule, std::uint64_t offset, std::uint64_t length, std::string text,
                     Position at, std::string what) {
    if (!repairing(rule)) return;
    options_.repairs->push_back({offset, length, std::move(text), rule, at, std::move(what)});
}

const TextScan& Context::scan() {
    if (!scanned_) {
        scan_text(*line_, probe_, scan_);
        scanned_ = true;
    }
    return scan_;
}

// Runs the assembler one line at a time and the checks after each.
class Engine {
  public:
    Engine(Input& in, const Options& options, Sink& sink)
        : tee_(in, guess_), reader_(tee_), out_(bytes_), con_(console_), a_(reader_, out_, con_),
          probe_reader_(no_input_), probe_out_(discard_), probe_con_(discard_),
          probe_(probe_reader_, probe_out_, probe_con_), ctx_(options, sink, tee_, a_, probe_) {
        checks_.push_back(make_encoding_check());
        checks_.push_back(make_tab_check());
        checks_.push_back(make_column_check());
        checks_.push_back(make_keyword_check());
        checks_.push_back(make_text_check());
        checks_.push_back(make_length_check());
        checks_.push_back(make_structure_check());
        checks_.push_back(make_reader_check());
        checks_.push_back(make_long_line_check());
        if (options.listing != nullptr)
            listing_ = std::make_unique<Listing>(*options.listing, options.utf8_console);
        ctx_.line_ = &line_;
        ctx_.guess_ = &guess_;
    }

    Summary run() {
        a_.init();
        while (step()) {
        }
        finish();
        Summary s;
        s.errors = ctx_.counts_shown(Severity::error);
        s.warnings = ctx_.counts_shown(Severity::warning);
        s.notes = ctx_.counts_shown(Severity::note);
        s.output_bytes = out_.written();
        s.read_error = reader_.error();
        return s;
    }

  private:
    bool step();
    void read_facts(Line& l);
    void segment_directives(Line& l);
    void after_checks(Line& l);
    void finish();

    EncodingGuess guess_;
    Tee tee_;
    Reader reader_;
    LineBytes bytes_;
    LineBytes console_;
    Writer out_;
    Writer con_;
    Asm a_;
    MemoryInput no_input_{nullptr, 0};
    Discard discard_;
    Reader probe_reader_;
    Writer probe_out_;
    Writer probe_con_;
    Asm probe_;
    Context ctx_;
    std::vector<std::unique_ptr<Check>> checks_;
    std::unique_ptr<Listing> listing_;
    Line line_;
    std::string raw_;
    std::int64_t phys_ = 1;
    std::uint64_t phys_start_ = 0;
    int piece_ = 0;
    bool line_open_ = false; // a line of the file has pieces but no line feed yet
};

void Engine::read_facts(Line& l) {
    l.stored = static_cast<int>(l.end - l.start);
    l.has_cr = l.has_tab = false;
    raw_.clear();
    if (!tee_.holds(l.start, l.end)) return; // only a piece of many carriage returns
    tee_.each(l.start, l.end, [&](const unsigned char* p, std::size_t n) {
        raw_.append(reinterpret_cast<const char*>(p), n);
    });
    if (std::memchr(raw_.data(), '\r', raw_.size()) != nullptr) {
        l.stored = 0;
        for (char c : raw_) l.stored += c != '\r';
        // Carriage returns at the line's end (CR LF) move no position; only those inside do.
        std::size_t inner = raw_.size();
        while (inner > 0 && (raw_[inner - 1] == '\r' || raw_[inner - 1] == '\n')) inner--;
        l.has_cr = std::memchr(raw_.data(), '\r', inner) != nullptr;
    }
    l.has_tab = std::memchr(raw_.data(), '\t', raw_.size()) != nullptr;
}

bool Engine::step() {
    const Snapshot before = Snapshot::of(a_);
    const std::uint64_t start = reader_.offset();
    const std::uint64_t out_before = out_.written();
    const std::uint64_t con_before = con_.written();
    if (a_._decode() == 0) return false;
    Line& l = line_;
    l = Line{};
    l.before = before;
    l.start = start;
    l.end = reader_.offset();
    if (tee_.ctrl_z() < l.end) l.end = tee_.ctrl_z() > l.start ? tee_.ctrl_z() : l.start;
    out_.flush();
    l.number = a_.line_no;
    l.text = a_.buf.b;
    l.len = a_.buf_len;
    l.body = l.len > 0 && l.text[l.len - 1] == '\n' ? l.len - 1 : l.len;
    l.phys = phys_;
    l.piece = piece_;
    l.phys_start = phys_start_;
    read_facts(l);
    const bool ends_lf =
        !raw_.empty() ? raw_.back() == '\n' : (l.len > 0 && l.text[l.len - 1] == '\n');
    l.cut = !ends_lf && l.stored >= kLineMax;
    l.out = reinterpret_cast<const unsigned char*>(bytes_.bytes.data());
    l.out_len = bytes_.bytes.size();
    l.out_offset = out_before;
    if (con_.written() != con_before) {
        con_.flush();
        l.message_count = parse_messages(console_.bytes, l.messages, Line::kMaxMessages);
        console_.bytes.clear();
    }
    classify(l);
    ctx_.raw_ = raw_;
    ctx_.scanned_ = false;

    segment_directives(l);
    for (auto& c : checks_) c->line(ctx_);
    after_checks(l);

    if (listing_) {
        std::string shown;
        for (char c : raw_) {
            if (c != '\r' && c != '\n') shown += c;
        }
        listing_->piece(l.phys, shown.data(), shown.size(), l.out, l.out_len, l.out_offset);
    }
    line_open_ = !ends_lf;
    if (ends_lf) {
        for (auto& c : checks_) c->line_end(ctx_);
        if (listing_) listing_->line_end();
        phys_++;
        phys_start_ = l.end;
        piece_ = 0;
    } else {
        piece_++;
    }
    bytes_.bytes.clear();
    return true;
}

void Engine::segment_directives(Line& l) {
    Segment& s = ctx_.segment_;
    if (l.kind == Kind::directive && (l.directive == kBeginSegment || l.directive == kEndSegment)) {
        if (s.open) {
            const SegmentEnd how =
                l.directive == kBeginSegment ? SegmentEnd::reopened : SegmentEnd::closed;
            for (auto& c : checks_) c->segment_end(ctx_, s, how);
        }
        s = Segment{};
        if (l.directive == kBeginSegment) {
            s.open = true;
            s.begin = ctx_.at(1);
            s.begin_number = l.number;
        }
    }
    if (l.kind == Kind::header && s.open) {
        const Position at = ctx_.at(1);
        switch (l.header) {
        case kId:
            s.id = true;
            s.id_at = at;
            break;
        case kLen:
            s.len = true;
            s.len_at = at;
            break;
        case kSubid:
            s.subid = true;
            s.subid_at = at;
            break;
        case kAttr:
            s.attr = true;
            s.attr_at = at;
            break;
        default:
            break;
        }
    }
}

void Engine::after_checks(Line& l) {
    // What no check explained is reported as morvel says it.
    for (int i = 0; i < l.message_count; i++) {
        Message& m = l.messages[i];
        if (m.claimed) continue;
        m.claimed = true;
        const Fallback f = fallback(m.event);
        Text t = ctx_.text();
        t.add(f.text);
        ctx_.report(f.rule, Severity::error, ctx_.at(1), t.view());
    }
    Segment& s = ctx_.segment_;
    if (s.open) {
        s.bytes += l.out_len;
        if (l.before.write_seg == 0 && a_.write_seg == 1) s.header = true;
        if (l.before.write_fusen == 0 && a_.write_fusen == 1) s.fusen = true;
    }
}

void Engine::finish() {
    if (line_open_) {
        for (auto& c : checks_) c->line_end(ctx_);
        if (listing_) listing_->line_end();
    }
    // The checks at the end see the last line read.
    if (ctx_.segment_.open) {
        for (auto& c : checks_) c->segment_end(ctx_, ctx_.segment_, SegmentEnd::input_end);
    }
    for (auto& c : checks_) c->finish(ctx_);
}

Summary lint(Input& in, const Options& options, Sink& sink) {
    auto engine = std::make_unique<Engine>(in, options, sink);
    return engine->run();
}

} // namespace morvel::lint
