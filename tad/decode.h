// Decoding the body of one segment into its item: one function per kind of tad/kinds.h, each
// returning where its fields end in the body (the walker reports bytes after that as extra), or
// kMalformed with the reason in the body's detail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "src/tad_format.h"
#include "tad/items.h"
#include "tad/kinds.h"

namespace morvel::tad {

inline constexpr std::size_t kMalformed = static_cast<std::size_t>(-1);

// A body as the decoders read it: word [n] is the n-th 16-bit word, as the format tables count.
class Body {
  public:
    Body(const unsigned char* p, std::size_t size) : p_(p), size_(size) {}
    std::size_t size() const { return size_; }
    const unsigned char* bytes(std::size_t at) const { return p_ + at; }
    std::uint8_t attr() const { return p_[0]; }
    std::uint8_t subid() const { return p_[1]; }
    std::size_t words() const { return size_ / 2; }
    bool has_words(std::size_t n) const { return words() >= n; }

    std::uint16_t u16(std::size_t word) const { return tad_format::load_le16(p_ + 2 * word); }
    std::int16_t s16(std::size_t word) const { return tad_format::load_le16s(p_ + 2 * word); }
    std::uint32_t u32(std::size_t word) const { return tad_format::load_le32(p_ + 2 * word); }
    Rect rect(std::size_t word) const {
        return {s16(word), s16(word + 1), s16(word + 2), s16(word + 3)};
    }
    Point point(std::size_t word) const { return {s16(word), s16(word + 1)}; }
    Color color(std::size_t word) const { return {u32(word)}; }
    Words words_from(std::size_t word, std::size_t count) const { return {p_ + 2 * word, count}; }
    // The words from `word` to the end of the body.
    Words rest(std::size_t word) const { return {p_ + 2 * word, words() - word}; }

    // The reason a decoder gives up; returns kMalformed.
    std::size_t fail(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // "needs N bytes, has M".
    std::size_t needs(std::size_t bytes);
    const char* detail() const { return detail_; }

  private:
    const unsigned char* p_;
    std::size_t size_;
    char detail_[96] = {};
};

using Decoder = std::size_t (*)(Body&, Item&);

// The decoders. undescribed and application give no item; the walker shows their bytes.
#define MORVEL_DECLARE_DECODER(symbol, sub, name, fn) std::size_t decode_##fn(Body&, Item&);
MORVEL_TAD_KINDS(MORVEL_DECLARE_DECODER)
#undef MORVEL_DECLARE_DECODER

struct KindEntry {
    std::uint8_t id; // low byte of the identifier
    int sub;
    const char* name;
    Decoder decode;
};

// The entry for a segment identifier and, for fusen segments, its sub-ID; nullptr when none.
const KindEntry* find_kind(std::uint16_t id, int sub);

} // namespace morvel::tad
