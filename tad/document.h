// The document interface: what the walker of a TAD stream (tad/walker.h) calls for each thing it
// reads, in stream order. Views (listing, text, source, HTML) implement it and know nothing of
// the byte layout.
//
// A segment arrives as segment_begin, then its decoded item (item) or its bytes (raw: unknown,
// malformed, cut short, or too large to hold, then in pieces), possibly raw "extra bytes" after
// the decoded fields, the nested items of an overlay body (depth + 1), and segment_end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tad/items.h"

namespace morvel::tad {

// A character plane as a language specifier selects it: (iter, code), iter counting the 0xFEFE
// words of the multi-word form. (0, 0x21) is plane 1, the system script; (0, c) is plane c - 0x20.
struct Plane {
    std::uint64_t iter = 0;
    std::uint16_t code = 0x21;
    bool operator==(const Plane&) const = default;
};

// A run of character codes in one plane; a long run comes in pieces (continued set on all but the
// first). Control codes (TAB, NL, NC, FF, CR) are among them.
struct Chars {
    std::uint64_t offset = 0; // of the first code in the outermost stream
    int depth = 0;            // 0 in the stream, 1 in an overlay body, ...
    Plane plane;
    const std::uint16_t* codes = nullptr;
    std::size_t count = 0;
    bool continued = false;
};

// A language specifier: `prefix` words 0xFEFE, then `last` (0xFEnn or 0x00nn). Without a last
// word (complete false) the plane stays as it was.
struct Language {
    std::uint64_t offset = 0;
    int depth = 0;
    std::uint64_t prefix = 0;
    bool complete = true;
    std::uint16_t last = 0;
    std::uint64_t words() const { return prefix + (complete ? 1 : 0); }
    Plane plane() const {
        const auto nn = static_cast<std::uint16_t>(last & 0xFF);
        if (prefix == 0) return {0, nn};
        return {(last & 0xFF00) == 0 ? 2 * prefix - 1 : 2 * prefix, nn};
    }
};

// How a segment was framed. `body`/`present` hold the whole body when `whole`; otherwise the body
// comes in raw pieces and `present`/`truncated` are final only at segment_end.
struct Segment {
    std::uint64_t offset = 0; // of the identifier word in the outermost stream
    int depth = 0;
    std::uint16_t id = 0;
    bool large = false;          // the long header: 0xFFFF then a 32-bit length
    std::uint32_t length = 0;    // as declared
    std::size_t header_size = 0; // bytes of the header present (4 or 8, fewer when cut short)
    unsigned char header[8] = {};
    bool header_cut = false; // the data ends inside the header
    bool truncated = false;  // the data ends before the declared length
    bool whole = false;
    const unsigned char* body = nullptr;
    std::uint64_t present = 0; // body bytes present
    bool fusen = false;        // the body opens with a fusen word
    std::uint8_t attr = 0, subid = 0;
    const char* symbol = nullptr; // TS_TEXT ..., nullptr for an unnamed identifier
    const char* kind = nullptr;   // "paper", "font size" ..., nullptr when not described
    const char* preset = nullptr; // the SET name when the segment is a preset byte for byte
};

// Bytes the walker does not decode, with the reason.
enum class RawReason {
    unknown,     // an identifier or sub-ID with no described layout
    malformed,   // the fields do not fit the body (detail says how)
    extra,       // bytes after the decoded fields
    cut_short,   // the data ends before the declared length
    too_large,   // over the body limit: listed in pieces, not decoded
    private_data // application-private (TS_TAPPL, TS_FAPPL)
};

struct Raw {
    RawReason reason = RawReason::unknown;
    const char* detail = ""; // e.g. "needs 14 bytes, has 10"
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::uint64_t at = 0; // offset of bytes[0] within the body
};

class Document {
  public:
    virtual ~Document() = default;
    virtual void characters(const Chars&) {}
    virtual void language(const Language&) {}
    virtual void segment_begin(const Segment&) {}
    virtual void item(const Segment&, const Item&) {}
    virtual void raw(const Segment&, const Raw&) {}
    virtual void segment_end(const Segment&) {}
    // A last byte that makes no word.
    virtual void odd_byte(std::uint64_t /*offset*/, int /*depth*/, unsigned char /*byte*/) {}
    // True once the document wants no more (its output failed): the walk stops reading.
    virtual bool stopped() const { return false; }
};

} // namespace morvel::tad
