// What the checks see of a line and of the file around it, and how they report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lint/codes.h"
#include "lint/finding.h"
#include "lint/line.h"
#include "lint/realign.h"
#include "lint/suppress.h"
#include "lint/tee.h"
#include "lint/text.h"
#include "lint/text_scan.h"
#include "src/writer.h"

namespace morvel::lint {

// The segment being read, as the checks need it: where it began and what its header rows did.
struct Segment {
    bool open = false;
    Position begin;
    std::int64_t begin_number = 0; // morvel's line number of BEGIN SEGMENT
    bool id = false, len = false, subid = false, attr = false;
    Position id_at, len_at, subid_at, attr_at;
    bool header = false;     // a segment header was written while it was open
    bool fusen = false;      // a fusen word was written
    std::uint64_t bytes = 0; // bytes written while it was open
};

enum class SegmentEnd { closed, reopened, input_end };

struct Options;
struct LengthFact;

class Context {
  public:
    Context(const Options& options, Sink& sink, const Tee& tee, const Snapshot& after);

    const Line& line() const { return *line_; }
    Line& line() { return *line_; }
    // The assembler state after the line.
    const Snapshot& after() const { return after_; }
    const Segment& segment() const { return segment_; }
    bool utf8() const { return utf8_; }

    // The position in the file of the line's 1-based position p (p may lie one past the text).
    Position at(int p) const {
        const Line& l = *line_;
        // A position past the line (a column the line does not reach) is shown just after it.
        if (p > l.body + 1) p = l.body + 1;
        if (p < 1) p = 1;
        if (!l.has_cr) return {l.phys, static_cast<std::int64_t>(l.start - l.phys_start) + p};
        return at_counted(p);
    }

    // Whether morvel printed a message of that kind for the line that no rule has explained;
    // claim() marks it explained.
    bool has(Event e) const;
    bool claim(Event e);
    Message* message(Event e);

    // Reports a finding (kept when its code is shown); the line counts as explained.
    void report(Code code, Severity severity, Position at, std::string_view message);
    // Reports as an error when morvel printed e for the line (and claims it), else as a
    // warning.
    void report_for(Event e, Code code, Position at, std::string_view message);
    Text text() const { return Text(utf8()); }

    // Collects a repair when --fix or --diff asks for this rule's repairs.
    bool repairing(Code code) const;
    void repair(Code code, std::uint64_t offset, std::uint64_t length, std::string text,
                Position at, std::string what);

    // Why --fix leaves the repair of code on this line, when it does; null when it makes it.
    const std::string* withheld(Code code) const;
    // A length END SEGMENT checked, kept when --fix asks for them.
    void length_checked(const LengthFact& fact);
    // Whether --fix replaces the number of the LEN: row on that line of the file by the count.
    bool recounting(std::int64_t line) const;

    // The codes of a text block line, worked out on first use.
    const TextScan& scan();

    // The words of the line's text (split_words), worked out on first use.
    struct Words {
        Word at[kMaxWords];
        int count = 0;
    };
    const Words& words();

    // The bytes the line wrote (out_len of them), fetched from the assembler on first use.
    const unsigned char* written();

    // The raw bytes of the line's piece, carriage returns and tabs included (empty when the
    // piece is no longer held).
    std::string_view raw() const { return raw_; }

    // What the bytes read so far say about the file's encoding.
    const EncodingGuess& guess() const { return *guess_; }

    // Findings shown so far, by severity.
    std::int64_t counts_shown(Severity s) const { return shown_[static_cast<int>(s)]; }

  private:
    friend class Engine;
    // at() for a piece that holds carriage returns: they are bytes of the file's line but not
    // positions of morvel's.
    Position at_counted(int p) const;
    // The finding's columns counted three ways, and the end of its word.
    void measure(Finding& f) const;
    const Options& options_;
    bool utf8_;
    Sink& sink_;
    const Tee& tee_;
    const Snapshot& after_;
    Line* line_ = nullptr;
    const EncodingGuess* guess_ = nullptr;
    Segment segment_;
    Suppressions suppressions_;
    bool silenced_ = false;         // the file is no source: nothing more is reported
    std::int64_t claimed_line_ = 0; // morvel's line number of the message claimed last
    std::string_view raw_;
    TextScan scan_;
    bool scanned_ = false;
    Words words_;
    bool split_ = false;
    Writer* output_ = nullptr;        // the assembler's output ...
    std::string* recorded_ = nullptr; // ... and where it ends up when flushed
    bool flushed_ = false;
    std::int64_t shown_[3] = {};
};

} // namespace morvel::lint
