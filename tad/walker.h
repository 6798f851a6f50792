// The walker of a TAD stream: reads it front to back in pieces, decodes each segment into its
// item (tad/items.h) and calls a Document (tad/document.h) for everything, in stream order.
//
// Words 0xFF80 to 0xFFFF open a segment, 0xFExx words are language specifiers, every other word
// is a character. Memory stays bounded whatever the input: a body of at most body_limit bytes is
// held whole and decoded, a larger one is delivered as raw pieces; runs of characters come in
// pieces; overlay bodies nest at most kMaxDepth deep. Only a TS_DFUSEN body asked for by
// specified_fusen is held whole up to kWholeLimit (a packed archive must be decompressed whole).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "src/stream.h"
#include "src/writer.h"
#include "tad/document.h"

namespace morvel::tad {

inline constexpr std::size_t kBodyLimit = 4u << 20;
inline constexpr std::size_t kWholeLimit = 256u << 20;
inline constexpr int kMaxDepth = 8;

struct WalkOptions {
    std::size_t body_limit = kBodyLimit;
    // When set, called after each TS_DFUSEN segment (at any depth) with its body: the whole body
    // when the segment declares at most kWholeLimit bytes (seg.whole), else its first bytes
    // only. The callee may move the bytes away.
    std::function<void(const Segment&, std::vector<unsigned char>&)> specified_fusen;
};

// What makes the outermost stream no well-formed TAD stream.
struct Problem {
    // odd_length: a segment whose declared length is odd, so the next item starts at an odd
    // offset; readers step through whole 16-bit words.
    enum Kind { empty, odd_byte, header_cut, body_cut, odd_length } kind = empty;
    std::uint64_t offset = 0;
    std::uint16_t id = 0;
    std::uint32_t length = 0;
    std::uint64_t present = 0;
};

struct WalkResult {
    std::uint64_t size = 0; // bytes read
    bool read_failed = false;
    int read_error = 0; // errno-style
    std::vector<Problem> problems;
};

WalkResult walk(Input& in, Document& doc, const WalkOptions& options = {});
WalkResult walk(const unsigned char* data, std::size_t size, Document& doc,
                const WalkOptions& options = {});

// One line for a problem ("offset 0x...: ..."), without the line end.
void describe(const Problem& problem, Writer& out);
// What is wrong with a segment of odd length, as the listing says it at the segment.
std::string odd_length_note(std::uint16_t id, std::uint32_t length);

} // namespace morvel::tad
