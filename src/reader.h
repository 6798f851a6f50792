// Buffered text-mode reader of source lines.
//
// Each block read from the input is classified once: a bit per byte marks the line feeds, and
// another the bytes that need the general line path (CR, Ctrl-Z) or a look at the line (NUL,
// tab). A line without CR and Ctrl-Z is then handed out where it lies in the block, terminated
// in place; only the others are copied, one byte at a time, by the general path.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/kernels.h"
#include "src/stream.h"
#include "src/types.h"

namespace morvel {

class Reader {
  public:
    explicit Reader(Input& in) : in_(in) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads one line of at most max (at most kLineMax) bytes: the bytes up to and including the
    // first line feed, or max bytes when no line feed comes first. Carriage returns are dropped
    // wherever they stand and a Ctrl-Z ends the input. Returns the number of bytes of the line,
    // 0 once the input has ended. *line points to the line, terminated, with kernels::kPad
    // readable bytes behind the terminator; it stays valid (and may be changed in place) until
    // the next call. *text_len receives the length of the text, which a NUL byte ends before the
    // line does; *tab whether the line holds a tab.
    int next_line(int max, char** line, int* text_len, bool* tab) {
        // The common line lies whole in the buffer and holds no special byte: the first line
        // feed within max bytes ends it, and its bytes are not looked at again. The line feeds
        // are taken from the bits one after the other; a line of at most max (< 128) bytes
        // ends in the word of its first byte or in one of the next two.
        restore_held();
        const std::size_t pos = pos_;
        std::size_t w = lf_word_;
        std::uint64_t m = lf_bits_;
        if (m == 0) m = lf_[++w];
        if (m == 0) m = lf_[++w];
        if (m != 0) {
            const std::size_t at = 64 * w + static_cast<std::size_t>(__builtin_ctzll(m));
            const std::size_t lf = at - pos;
            if (at < end_ && lf < static_cast<std::size_t>(max) &&
                (plain_ || !special_in(pos, lf))) {
                lf_word_ = w;
                lf_bits_ = m & (m - 1);
                line_offset_ = base_ + pos;
                pos_ = at + 1;
                hold_terminator();
                *line = reinterpret_cast<char*>(buf_ + pos);
                *text_len = static_cast<int>(lf + 1);
                *tab = false;
                return static_cast<int>(lf + 1);
            }
        }
        return next_line_general(max, line, text_len, tab);
    }

    // The same line copied into dst (max + 1 bytes) and terminated there.
    int read_line(char* dst, int max, int* text_len);

    // Where the latest line began in the input: the count of input bytes before it.
    std::uint64_t line_offset() const { return line_offset_; }

    // errno-style code when the input ended because a read failed, else 0.
    int error() const { return error_; }

    // Input bytes consumed so far, carriage returns included: before a read_line call, the
    // offset in the input where that line starts; after it, where the line ended. (At a Ctrl-Z
    // the rest of the buffered input counts as consumed.)
    std::uint64_t offset() const { return base_ + pos_; }

  private:
    static constexpr std::size_t kSize = 64 * 1024;
    static constexpr std::size_t kBlocks = kSize / 64;

    // The 128 bits of a bit array from bit pos on, as two words.
    struct Window {
        std::uint64_t lo, hi;
    };
    static Window window_at(const std::uint64_t* bits, std::size_t pos) {
        const std::size_t w = pos / 64;
        const unsigned s = pos % 64;
        return {bits[w] >> s | (bits[w + 1] << 1) << (63 - s), bits[w + 1] >> s | (bits[w + 2] << 1)
                                                                                      << (63 - s)};
    }
    // Whether one of the bytes from pos to pos + lf (lf < 128) is a special one.
    bool special_in(std::size_t pos, std::size_t lf) const {
        const Window m = window_at(special_, pos);
        return lf < 64 ? (m.lo & (~std::uint64_t{0} >> (63 - lf))) != 0 : any_of_first(m, lf + 1);
    }
    // The line feed bits from pos_ on, for next_line: those of its word at pos_ and after.
    void aim() {
        lf_word_ = pos_ / 64;
        lf_bits_ = lf_[lf_word_] & (~std::uint64_t{0} << (pos_ % 64));
    }
    // The position of the first set bit of a window, 128 if none.
    static std::size_t first_bit(Window m) {
        if (m.lo != 0) return static_cast<std::size_t>(__builtin_ctzll(m.lo));
        if (m.hi != 0) return 64 + static_cast<std::size_t>(__builtin_ctzll(m.hi));
        return 128;
    }
    // Whether one of the first n (1 to 128) bits of a window is set.
    static bool any_of_first(Window m, std::size_t n) {
        if (n >= 64) return m.lo != 0 || (n > 64 && (m.hi & (~std::uint64_t{0} >> (128 - n))) != 0);
        return (m.lo & (~std::uint64_t{0} >> (64 - n))) != 0;
    }
    // Puts back the byte that the latest terminator covers: the first byte of the line that
    // begins there. It is stored with the seven bytes after it, as one word, so that the
    // eight-byte loads of that line's first bytes (the blank test, the first column) are served
    // by this one store instead of waiting for it to reach the cache.
    void restore_held() {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t w;
            std::memcpy(&w, buf_ + held_at_, 8); // held_at_ <= kSize: eight bytes of room
            w = (w & ~std::uint64_t{0xFF}) | held_;
            std::memcpy(buf_ + held_at_, &w, 8);
        } else {
            buf_[held_at_] = held_;
        }
    }
    // Terminates the line just handed out in place, keeping the byte the terminator covers.
    void hold_terminator() {
        held_at_ = pos_;
        held_ = buf_[pos_];
        buf_[pos_] = '\0';
    }

    int next_line_general(int max, char** line, int* text_len, bool* tab);
    int take_line(int max, char** line, int* text_len, bool* tab);

    bool fill();
    bool refill();
    void classify(std::size_t from);
    int read_line_slow(char* dst, int max);

    Input& in_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t base_ = 0; // input offset of buf_[0]
    std::uint64_t line_offset_ = 0;
    bool ended_ = false;
    int error_ = 0;
    // The byte that the terminator of the latest line handed out in place covers (at first a
    // byte of the padding).
    std::size_t held_at_ = kSize;
    unsigned char held_ = 0;
    // Bit i of word w: byte 64w+i of buf_ is a line feed; is a CR, Ctrl-Z, NUL or tab. Three
    // more words than the buffer needs, for the windows read at its very end.
    std::uint64_t lf_[kBlocks + 3]{};
    std::uint64_t special_[kBlocks + 3]{};
    // Where next_line looks for the next line feed (see aim()), and whether the buffer holds no
    // special byte at all.
    std::size_t lf_word_ = 0;
    std::uint64_t lf_bits_ = 0;
    bool plain_ = false;
    alignas(64) unsigned char buf_[kSize + 1 + kernels::kPad]{};
    char line_[kLineMax + 1 + kernels::kPad]{}; // a line built by the general path
};
static_assert(kLinePad >= kernels::kPad);

} // namespace morvel
