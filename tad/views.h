// taddump's three views of a TAD stream, each a Document of the walker (tad/walker.h): a
// listing, the plain text, and a morvel source that assembles back to the same bytes. Each reads
// its input in pieces, writes to a Writer as it reads, and fails on no input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/stream.h"
#include "src/writer.h"
#include "tad/charset.h"
#include "tad/walker.h"

namespace morvel::dump {

struct Options {
    bool utf8 = true; // the listing's characters in UTF-8, else in Shift_JIS
    tad::Charset charset = tad::Charset::jis;
    // The text view shows the codes of terminal controls (tad::is_terminal_control) as
    // [0xNNNN], as the listing always does: for a terminal, while a file gets the text whole.
    bool escape_controls = false;
    // The text view's full-width forms of ASCII in a proportional font (the default when no
    // font type fusen comes) as ASCII, as the page draws them.
    bool latin_ascii = false;
};

struct Result {
    tad::WalkResult walk;
    std::uint64_t unmapped = 0; // codes the text view showed as 〓 (U+3013)
};

// The listing: one line per item with its offset, segments with their decoded fields, unknown or
// malformed bodies in hex, nested items indented under their parent.
Result list(Input& in, const Options& options, Writer& out, const tad::WalkOptions& walk = {});

// The text in UTF-8: TAB a tab; NL, NC, FF and CR line ends; every other code its character or
// 〓, counted in Result::unmapped (with Options::escape_controls, a terminal control [0xNNNN]).
// Overlay bodies (headers and footers), ruby readings and variables are not part of it. Runs as
// well on a record in memory (MemoryInput).
Result text(Input& in, const Options& options, Writer& out, const tad::WalkOptions& walk = {});

// A morvel source (Shift_JIS) that assembles to exactly the bytes read; name goes into its first
// comment line.
Result source(Input& in, const char* name, Writer& out, const tad::WalkOptions& walk = {});

// The problems of a walk, one line each, to out; returns how many.
int problems(const tad::WalkResult& walk, Writer& out);

// The same on bytes in memory, for the tests and the fuzzers.
int check(const unsigned char* data, std::size_t size, Writer& out);
void list(const unsigned char* data, std::size_t size, bool utf8, Writer& out);
void text(const unsigned char* data, std::size_t size, Writer& out, bool latin_ascii = false);
void source(const unsigned char* data, std::size_t size, const char* name, Writer& out);

} // namespace morvel::dump
