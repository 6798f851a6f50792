#include "lint/engine.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "lint/context.h"
#include "lint/listing.h"
#include "lint/rule_column.h"
#include "lint/rule_document.h"
#include "lint/rule_encoding.h"
#include "lint/rule_keyword.h"
#include "lint/rule_length.h"
#include "lint/rule_long_line.h"
#include "lint/rule_mnemonic.h"
#include "lint/rule_preset.h"
#include "lint/rule_reader.h"
#include "lint/rule_structure.h"
#include "lint/rule_tab.h"
#include "lint/rule_text.h"
#include "lint/rule_value.h"
#include "lint/suppress.h"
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

// A rule for each message of morvel that no check explained.
struct Fallback {
    Code code;
    const char* text;
};
Fallback fallback(Event e) {
    switch (e) {
    case Event::not_end_tad:
        return {Code::ML191, "BEGIN TAD while a TAD is open"};
    case Event::not_start_tad:
        return {Code::ML191, "END TAD without BEGIN TAD"};
    case Event::not_end_segment:
        return {Code::ML191, "BEGIN SEGMENT while a segment is open"};
    case Event::not_start_segment:
        return {Code::ML191, "END SEGMENT without BEGIN SEGMENT"};
    case Event::mis_set:
        return {Code::ML191, "SET inside a segment writes nothing"};
    case Event::seg_in_data:
        return {Code::ML191, "segment header after DATA: is not written"};
    case Event::duplicate_seg:
        return {Code::ML191, "a second segment header in one segment is not written"};
    case Event::fusen_in_data:
        return {Code::ML191, "fusen word after DATA: is not written"};
    case Event::duplicate_fusen:
        return {Code::ML191, "a second fusen word in one segment is not written"};
    case Event::no_segment_symbol:
        return {Code::ML192, "the ID: value is no segment identifier symbol"};
    case Event::no_type:
        return {Code::ML192, "the type column names no type: the row writes nothing"};
    case Event::given_len:
    case Event::auto_len:
        return {Code::ML193, "the declared length differs from what the segment holds"};
    case Event::no_character:
        return {Code::ML194, "a token of the text names no code and is dropped"};
    case Event::none:
        break;
    }
    return {Code::ML191, "morvel reports an error for this line"};
}

constexpr unsigned kTab = 1, kReturn = 2;

// Whether text holds a tab (kTab) or a carriage return (kReturn), eight bytes at a time:
// (v - 0x01..01) & ~v & 0x80..80 is non-zero exactly when some byte of v is zero.
unsigned tabs_and_returns(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    auto zero_byte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    std::uint64_t tab = 0, ret = 0;
    auto look = [&](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + at, 8);
        tab |= zero_byte(w ^ (kOnes * '\t'));
        ret |= zero_byte(w ^ (kOnes * '\r'));
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) look(i);
    if (i < text.size() && text.size() >= 8) {
        look(text.size() - 8); // the last eight bytes, some of them seen already
    } else {
        for (; i < text.size(); i++) {
            if (text[i] == '\t') tab = 1;
            if (text[i] == '\r') ret = 1;
        }
    }
    return (tab != 0 ? kTab : 0) | (ret != 0 ? kReturn : 0);
}

} // namespace

// Runs the assembler one line at a time, listening to its events, and the checks after each.
class Engine final : public Listener {
  public:
    Engine(Input& in, const Options& options, Sink& sink)
        : Listener(true), tee_(in, guess_), reader_(tee_), out_(bytes_), a_(reader_, out_, *this),
          ctx_(options, sink, tee_, line_.after) {
        if (options.listing != nullptr)
            listing_ = std::make_unique<Listing>(*options.listing, options.utf8_console);
        ctx_.line_ = &line_;
        ctx_.guess_ = &guess_;
        ctx_.output_ = &out_;
        ctx_.recorded_ = &bytes_.bytes;
        document_.enable(options.rules.has(Rule::document));
    }

    Summary run() {
        a_.init();
        while (step()) {
        }
        // A count still on at the end of the input is dropped unchecked.
        line_.length = LengthEnd{};
        a_.end_input();
        finish();
        Summary s;
        s.errors = ctx_.counts_shown(Severity::error);
        s.warnings = ctx_.counts_shown(Severity::warning);
        s.notes = ctx_.counts_shown(Severity::note);
        s.output_bytes = out_.written();
        s.read_error = reader_.error();
        return s;
    }

    // The assembler's events, gathered into the line being read.
    void message(const MessageEvent& e) override;
    void line(const LineEvent& e) override;
    void detail(const Detail& e) override;

  private:
    bool step();
    void read_facts(Line& l);
    void segment_directives(Line& l);
    void after_checks(Line& l);
    void comment(const Line& l);
    void not_a_source();
    void finish();

    EncodingGuess guess_;
    Tee tee_;
    Reader reader_;
    LineBytes bytes_;
    Writer out_;
    Asm a_;
    Context ctx_;
    // The checks, called in this order.
    EncodingCheck encoding_;
    TabCheck tab_;
    ColumnCheck column_;
    KeywordCheck keyword_;
    TextCheck text_;
    LengthCheck length_;
    StructureCheck structure_;
    ReaderCheck reader_check_;
    LongLineCheck long_line_;
    ValueCheck value_;
    PresetCheck preset_;
    MnemonicCheck mnemonic_;
    DocumentCheck document_;
    template <typename F>
    void each_check(F f) {
        f(encoding_);
        f(tab_);
        f(column_);
        f(keyword_);
        f(text_);
        f(length_);
        f(structure_);
        f(reader_check_);
        f(long_line_);
        f(value_);
        f(preset_);
        f(mnemonic_);
        f(document_);
    }
    std::unique_ptr<Listing> listing_;
    Line line_;
    LineEvent seen_;            // the line event of the step
    std::string raw_;           // a piece's bytes when the tee holds them in two parts
    std::string_view raw_view_; // the piece's bytes
    std::int64_t phys_ = 1;
    std::uint64_t phys_start_ = 0;
    int piece_ = 0;
    bool line_open_ = false; // a line of the file has pieces but no line feed yet
};

void Engine::read_facts(Line& l) {
    l.stored = static_cast<int>(l.end - l.start);
    l.has_cr = l.has_tab = false;
    raw_view_ = {};
    if (!tee_.holds(l.start, l.end)) return; // only a piece of many carriage returns
    // The piece's bytes where the tee holds them, copied only when they wrap around.
    raw_.clear();
    int pieces = 0;
    tee_.each(l.start, l.end, [&](const unsigned char* p, std::size_t n) {
        const std::string_view part(reinterpret_cast<const char*>(p), n);
        if (pieces++ == 0) {
            raw_view_ = part;
            return;
        }
        if (pieces == 2) raw_.assign(raw_view_);
        raw_.append(part);
        raw_view_ = raw_;
    });
    const std::string_view raw = raw_view_;
    // A text as long as the piece holds neither a carriage return (the reader drops them) nor a
    // NUL; then the reader's own look for a tab says whether it holds one.
    if (static_cast<std::size_t>(seen_.len) == raw.size()) {
        l.has_tab = seen_.tab;
        return;
    }
    const unsigned seen = tabs_and_returns(raw);
    l.has_tab = (seen & kTab) != 0;
    if ((seen & kReturn) != 0) {
        l.stored = 0;
        for (char c : raw) l.stored += c != '\r';
        // Carriage returns at the line's end (CR LF) move no position; only those inside do.
        std::size_t inner = raw.size();
        while (inner > 0 && (raw[inner - 1] == '\r' || raw[inner - 1] == '\n')) inner--;
        l.has_cr = std::memchr(raw.data(), '\r', inner) != nullptr;
    }
}

void Engine::message(const MessageEvent& e) {
    Line& l = line_;
    if (l.message_count >= Line::kMaxMessages) return;
    Message& m = l.messages[l.message_count++];
    m = Message{};
    m.event = static_cast<Event>(e.id);
    m.line = e.line;
    m.given = e.given;
    m.counted = e.counted;
    m.span = e.span;
}

void Engine::line(const LineEvent& e) {
    seen_ = e;
    line_.after.set_open(e.open);
}

void Engine::detail(const Detail& e) {
    Line& l = line_;
    Snapshot& s = l.after;
    switch (e.kind) {
    case DetailKind::row: {
        l.has_value = true;
        l.value = e.value;
        l.type_code = e.number;
        const auto low = static_cast<std::uint64_t>(e.value);
        switch (seen_.keyword) {
        case kId:
            s.seg_id = static_cast<SCODE>(low & 0xFF);
            break;
        case kLen:
            s.seg_length = static_cast<QBYTE>(static_cast<std::uint32_t>(low));
            break;
        case kSubid:
            s.fusen.subid = static_cast<SCODE>(low & 0xFF);
            break;
        case kAttr:
            s.fusen.attr = static_cast<SCODE>(low & 0xFF);
            break;
        default:
            break;
        }
        return;
    }
    case DetailKind::header_written:
        l.header_written = true;
        l.header_length = static_cast<QBYTE>(e.value);
        return;
    case DetailKind::fusen_written:
    case DetailKind::preset_written:
        return;
    case DetailKind::length_armed:
        l.armed = true;
        s.auto_line = e.line;
        s.auto_given = static_cast<QBYTE>(e.value);
        return;
    case DetailKind::length_checked:
    case DetailKind::length_dropped:
        l.length.checked = e.kind == DetailKind::length_checked;
        l.length.dropped = e.kind == DetailKind::length_dropped;
        l.length.line = e.line;
        l.length.given = e.value;
        l.length.counted = e.meant;
        return;
    default:
        if (l.conversion_count < Line::kMaxConversions)
            l.conversions[l.conversion_count++] = {e.kind, e.span, e.number, e.value, e.meant};
        return;
    }
}

bool Engine::step() {
    Line& l = line_;
    const Snapshot before = l.after;
    const std::uint64_t start = reader_.offset();
    const std::uint64_t out_before = out_.written();
    // Every field is set below or by the events; the messages only up to message_count.
    l.message_count = 0;
    l.conversion_count = 0;
    l.armed = l.header_written = l.has_value = false;
    l.length = LengthEnd{};
    l.value = 0;
    l.type_code = -1;
    seen_ = LineEvent{};
    if (a_.step() == 0) return false;
    l.explained = false;
    l.before = before;
    l.start = start;
    l.end = reader_.offset();
    if (tee_.ctrl_z() < l.end) l.end = tee_.ctrl_z() > l.start ? tee_.ctrl_z() : l.start;
    l.number = seen_.line;
    l.text = seen_.text;
    l.len = seen_.len;
    l.kind = seen_.kind;
    l.directive = l.kind == Kind::directive ? seen_.keyword : -1;
    l.header = l.kind == Kind::header ? seen_.keyword : -1;
    l.body = l.len > 0 && l.text[l.len - 1] == '\n' ? l.len - 1 : l.len;
    l.phys = phys_;
    l.piece = piece_;
    l.phys_start = phys_start_;
    read_facts(l);
    if (phys_ == 1 && piece_ == 0) not_a_source();
    const bool ends_lf =
        !raw_view_.empty() ? raw_view_.back() == '\n' : (l.len > 0 && l.text[l.len - 1] == '\n');
    l.cut = !ends_lf && l.stored >= kLineMax;
    l.out_len = static_cast<std::size_t>(out_.written() - out_before);
    if (const Options& o = ctx_.options_;
        o.sizes != nullptr && l.piece == 0 &&
        std::binary_search(o.sized->begin(), o.sized->end(), l.phys))
        o.sizes->push_back({l.phys, l.out_len});
    ctx_.flushed_ = false;
    l.out_offset = out_before;
    ctx_.raw_ = raw_view_;
    ctx_.scanned_ = false;
    ctx_.split_ = false;

    // The listing row comes before the findings about its line.
    if (listing_) {
        std::string shown;
        for (char c : raw_view_) {
            if (c != '\r' && c != '\n') shown += c;
        }
        listing_->piece(l.phys, shown.data(), shown.size(), ctx_.written(), l.out_len,
                        l.out_offset);
        if (ends_lf) listing_->line_end();
    }

    if (l.kind == Kind::skipped && l.piece == 0 && l.body >= 2 && l.text[0] == '/' &&
        l.text[1] == '/')
        comment(l);
    segment_directives(l);
    each_check([&](auto& c) { c.line(ctx_); });
    after_checks(l);

    line_open_ = !ends_lf;
    if (ends_lf) {
        each_check([&](auto& c) { c.line_end(ctx_); });
        phys_++;
        phys_start_ = l.end;
        piece_ = 0;
    } else {
        piece_++;
    }
    // What the assembler wrote is kept only as long as a line may ask for its bytes.
    if (bytes_.bytes.size() > 64 * 1024) bytes_.bytes.clear();
    return true;
}

void Engine::segment_directives(Line& l) {
    Segment& s = ctx_.segment_;
    if (l.kind == Kind::directive && (l.directive == kBeginSegment || l.directive == kEndSegment)) {
        if (s.open) {
            const SegmentEnd how =
                l.directive == kBeginSegment ? SegmentEnd::reopened : SegmentEnd::closed;
            each_check([&](auto& c) { c.segment_end(ctx_, s, how); });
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
        const Fallback f = fallback(m.event); // a text of one line: reported as it is
        ctx_.report(f.code, Severity::error, ctx_.at(1), f.text);
    }
    Segment& s = ctx_.segment_;
    if (s.open) {
        s.bytes += l.out_len;
        if (l.before.write_seg == 0 && l.after.write_seg == 1) s.header = true;
        if (l.before.write_fusen == 0 && l.after.write_fusen == 1) s.fusen = true;
    }
}

// A TAD file, or another file that is no text, given for a source: one finding says so, and
// the noise that every line of it would draw is left out.
void Engine::not_a_source() {
    const std::string_view raw = raw_view_;
    if (raw.size() < 2) return;
    const auto b0 = static_cast<unsigned char>(raw[0]), b1 = static_cast<unsigned char>(raw[1]);
    // A segment word (0xFF80 and up) opens a TAD stream; its second byte 0xFF ends no
    // Shift_JIS character and begins no line of text.
    const bool tad = b1 == 0xFF && b0 >= 0x80;
    const bool binary = !tad && std::memchr(raw.data(), '\0', raw.size()) != nullptr;
    if (!tad && !binary) return;
    Text t(ctx_.utf8());
    if (tad) {
        t.add("this is a TAD file, not a morvel source: taddump --source FILE makes a source of "
              "it");
    } else {
        t.add("this file holds NUL bytes: it is no morvel source (a binary file?)");
    }
    t.add("; nothing else is reported for it");
    ctx_.report(Code::ML311, Severity::error, Position{1, 1}, t.view());
    ctx_.silenced_ = true;
}

void Engine::comment(const Line& l) {
    Suppression s;
    std::string why;
    int col = 0;
    switch (parse_suppression(l.body_text(), &s, &why, &col)) {
    case CommentKind::other:
        return;
    case CommentKind::malformed: {
        Text t(ctx_.utf8());
        t.add("this morvel-lint comment suppresses nothing: ").add(why);
        ctx_.report(Code::ML052, Severity::note, ctx_.at(col + 1), t.view());
        return;
    }
    case CommentKind::suppression:
        break;
    }
    s.at = ctx_.at(col + 1);
    s.line = s.at.line + 1;
    ctx_.suppressions_.add(std::move(s));
}

void Engine::finish() {
    if (line_open_) {
        each_check([&](auto& c) { c.line_end(ctx_); });
        if (listing_) listing_->line_end();
    }
    // The checks at the end see the last line read.
    if (ctx_.segment_.open) {
        each_check([&](auto& c) { c.segment_end(ctx_, ctx_.segment_, SegmentEnd::input_end); });
    }
    each_check([&](auto& c) { c.finish(ctx_); });
    // Suppressions that left nothing out, in the order of the file.
    const std::vector<Suppression> all = ctx_.suppressions_.all();
    for (const Suppression& s : all) {
        if (s.used) continue;
        Text t(ctx_.utf8());
        t.add("the suppression of ").source(s.names);
        if (s.whole_file) {
            t.add(" suppresses nothing in the rest of the file");
        } else {
            t.add(" suppresses nothing on line ").num(s.line);
        }
        ctx_.report(Code::ML051, Severity::note, s.at, t.view());
    }
}

Summary lint(Input& in, const Options& options, Sink& sink) {
    auto engine = std::make_unique<Engine>(in, options, sink);
    return engine->run();
}

} // namespace morvel::lint
