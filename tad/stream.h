// Reading a TAD stream back: its segments, runs of character codes, and what is left over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvel::tad {

constexpr std::uint16_t kFirstSegmentId = 0xFF80;
constexpr std::uint16_t kLastSegmentId = 0xFFFE;
constexpr std::uint16_t kLongLength = 0xFFFF; // length word announcing a 32-bit length

// The little-endian word at p.
inline std::uint16_t word_at(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline bool is_segment_id(std::uint16_t w) {
    return w >= kFirstSegmentId && w <= kLastSegmentId;
}
inline bool is_language(std::uint16_t w) {
    return (w & 0xFF00) == 0xFE00;
}
// Text annotation (0xFFA0 to 0xFFAF) and figure (0xFFB0 to 0xFFBF) segments open their body
// with a fusen word.
inline bool has_fusen(std::uint16_t id) {
    return id >= 0xFFA0 && id <= 0xFFBF;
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
    bool large = false;          // 0xFFFF length word and a 32-bit length
    std::uint32_t length = 0;    // the declared length (0 when the header is cut short)
    std::size_t header_size = 0; // 4 or 8; less when the data ends inside the header
    bool truncated = false;      // the data ends before the header or the body does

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
    std::uint16_t word_at(std::size_t pos) const { return tad::word_at(data_ + pos); }
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace morvel::tad
