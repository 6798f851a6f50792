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
#include <memory>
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
    // False: runs of characters are passed over, with no call (for a document that reads only
    // the segments).
    bool characters = true;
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

// The walker fed by the stream's writer instead of pulling from an Input: feed() takes the
// stream in pieces of any size, and each item goes to the Document as soon as its last byte has
// arrived, with what walk() would deliver for it. What is held stays bounded: at most one
// unfinished item, a body of at most body_limit bytes (a larger body goes on in raw pieces as
// its bytes arrive, and a TS_DFUSEN body is held only up to body_limit). A run of characters
// split by a piece comes as two runs, and a run of 0xFEFE words longer than Source::kWindow
// bytes as two language specifiers.
class PushWalker {
  public:
    // keep_problems false: the stream's problems are not collected (finish() holds none but an
    // empty stream), so that memory stays bounded whatever the stream.
    explicit PushWalker(Document& doc, const WalkOptions& options = {}, bool keep_problems = true);
    ~PushWalker();
    PushWalker(const PushWalker&) = delete;
    PushWalker& operator=(const PushWalker&) = delete;

    void feed(const unsigned char* p, std::size_t n);
    // The end of the stream: what is held is walked as the end of the data.
    WalkResult finish();
    // Offset of the first byte not yet walked: items before it have been delivered.
    std::uint64_t walked() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// One line for a problem ("offset 0x...: ..."), without the line end.
void describe(const Problem& problem, Writer& out);
// What is wrong with a segment of odd length, as the listing says it at the segment.
std::string odd_length_note(std::uint16_t id, std::uint32_t length);

} // namespace morvel::tad
