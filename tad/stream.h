// Reading a TAD stream back: its segments, runs of character codes, and what is left over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/tad_format.h"

namespace morvel::tad {

using tad_format::has_fusen;
using tad_format::is_language;
using tad_format::load_le16;

// The last word read as a segment identifier: 0xFFFF is read as a character code.
constexpr std::uint16_t kLastSegmentId = 0xFFFE;

inline bool is_segment_id(std::uint16_t w) {
    return w >= tad_format::kSegmentThreshold && w <= kLastSegmentId;
}

enum class Kind {
    segment,  // a segment, possibly cut short by the end of the data
    codes,    // a run of character codes and language specifiers
    odd_byte, // a last byte that makes no word
};

struct Item {
    Kind kind;
    std::size_t offset; // of the item's first byte
    std::size_t size;   // bytes of the data that belong to it

    // Segments only.
    std::uint16_t id = 0;
    bool large = false;          // the long-length escape and a 32-bit length
    std::uint32_t length = 0;    // the declared length (0 when the header is cut short)
    std::size_t header_size = 0; // short or long header size; less when the data ends inside it
    bool truncated = false;      // the data ends before the header or the body does

    // The data ends inside the header itself.
    bool header_cut() const {
        return header_size < (large ? tad_format::kLongHeaderSize : tad_format::kShortHeaderSize);
    }

    const unsigned char* bytes = nullptr; // the item's bytes within the data
    const unsigned char* body() const { return bytes + header_size; }
    std::size_t body_size() const { return size - header_size; }
    std::size_t words() const { return size / 2; } // codes items
};

// Cuts data into items, front to back.
class Stream {
  public:
    Stream(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    // The next item; false at the end of the data.
    bool next(Item& item);

  private:
    std::uint16_t word_at(std::size_t pos) const { return load_le16(data_ + pos); }
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace morvel::tad
