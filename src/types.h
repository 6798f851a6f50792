// Width names, value records and header records shared by the whole assembler.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "src/tad_format.h"

namespace morvel {

// Every integer field is named by its width.
using SBYTE = std::int8_t;
using BYTE = std::uint8_t;
using CHAR = std::uint8_t;
using SCODE = std::uint8_t;
using DBYTE = std::int16_t;
using WORD = std::int16_t;
using UNITS = std::int16_t;
using BOOL = std::int16_t;
using UDBYTE = std::uint16_t;
using UWORD = std::uint16_t;
using TCODE = std::uint16_t;
using CHSIZE = std::uint16_t;
using SCALE = std::uint16_t;
using RATIO = std::uint16_t;
using QBYTE = std::int32_t;
using LONG = std::int32_t;
using UQBYTE = std::uint32_t;
using ULONG = std::uint32_t;
using COLORVAL = std::uint32_t;

// Multi-byte values are stored little-endian (the TAD format's word helpers).
using tad_format::load_le16;
using tad_format::load_le32;
using tad_format::store_le16;
using tad_format::store_le32;

struct POINT {
    DBYTE h;
    DBYTE v;
};

struct RECT {
    DBYTE left;
    DBYTE top;
    DBYTE right;
    DBYTE bottom;
    POINT lefttop() const { return {left, top}; }
    POINT rightbot() const { return {right, bottom}; }
};

// The value of the current data or header row. The w_ names are those of the views that define
// PANVAL (w_char, w_byte, w_sbyte, w_tcode, w_dbyte, w_udbyte, w_units, w_chsize, w_scale,
// w_ratio, w_qbyte, w_uqbyte, w_long, w_ulong, w_colorval, w_point, w_rect); the accessors below
// are the ones the assembler uses. Every view begins at the first byte, and the bytes are held
// in output order, so writing the first n bytes writes the n-byte view.
struct PANVAL {
    BYTE bytes[8];

    void set_w_byte(BYTE v) { replace_first(v, 1); }
    void set_w_qbyte(QBYTE v) { replace_first(static_cast<std::uint32_t>(v), 4); }
    void set_w_point(POINT p) { replace_first(point_bits(p), 4); }
    void set_w_rect(RECT r) {
        replace_first(point_bits(r.lefttop()) | std::uint64_t{point_bits(r.rightbot())} << 32, 8);
    }
    BYTE w_byte() const { return bytes[0]; }
    QBYTE w_qbyte() const { return static_cast<QBYTE>(load_le32(bytes)); }

  private:
    static std::uint32_t point_bits(POINT p) {
        return static_cast<std::uint16_t>(p.h) | std::uint32_t{static_cast<std::uint16_t>(p.v)}
                                                     << 16;
    }
    // The first n (1 to 8) bytes replaced by the n low-order bytes of v, least significant
    // first; the others kept. The record is loaded and stored whole, eight bytes at once, so
    // that the eight-byte load that writes it out is served by the latest store alone, not
    // held up until several smaller ones have reached the cache.
    void replace_first(std::uint64_t v, int n) {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t w;
            std::memcpy(&w, bytes, 8);
            const std::uint64_t mask = ~std::uint64_t{0} >> (64 - 8 * n);
            w = (w & ~mask) | (v & mask);
            std::memcpy(bytes, &w, 8);
        } else {
            for (int i = 0; i < n; i++) bytes[i] = static_cast<BYTE>(v >> (8 * i));
        }
    }
};

// A segment header: the standard form (segment_id, tron_esc, 16-bit length) or the large form,
// whose length word announces the 32-bit ext_length that follows.
struct TADSEG {
    static constexpr SCODE tron_esc = tad_format::kTronEscape;
    static constexpr QBYTE standard_size = static_cast<QBYTE>(tad_format::kShortHeaderSize);
    static constexpr QBYTE large_size = static_cast<QBYTE>(tad_format::kLongHeaderSize);
    BYTE bytes[large_size];

    void set_standard(SCODE segment_id, std::uint16_t length) {
        bytes[0] = segment_id;
        bytes[1] = tron_esc;
        store_le16(bytes + 2, length);
    }
    void set_large(SCODE segment_id, QBYTE ext_length) {
        set_standard(segment_id, tad_format::kLongLength);
        store_le32(bytes + standard_size, static_cast<std::uint32_t>(ext_length));
    }
};

// The fusen word: attribute byte first, then the sub-identifier.
struct FUSEN {
    SCODE attr;
    SCODE subid;
};

// One source line. b points to the line's text, terminated, with kLinePad readable bytes behind
// the terminator: where the reader holds it, or the fixed storage own. It stays valid until the
// next line is read.
constexpr int kLineMax = 119; // characters of one line; the buffer adds the terminator
constexpr int kLinePad = 128; // bytes the byte kernels may read past the terminator
struct BUFFER {
    char* b = own;
    char own[kLineMax + 1 + kLinePad]{};
};

// Columns of a header line or data row (VAL view): 0-based offset and width.
struct Column {
    int offset;
    int width;
};
constexpr Column kIdColumn{0, 8};
constexpr Column kTypeColumn{8, 10};
constexpr Column kNameColumn{18, 15};
constexpr Column kValueColumn{33, 47};
// Numbers a bracket list of a POINT or RECT row keeps; further numbers are read and dropped.
constexpr int kBracketMax = 10;
// The name of a SET line (SET_F view) begins after "SET" and one separator.
constexpr int kSetNameOffset = 4;

} // namespace morvel
