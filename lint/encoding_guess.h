// Whether a source is UTF-8 rather than Shift_JIS, decided from the bytes morvel reads (those
// before a Ctrl-Z), fed in pieces as they are read. The rule, as the manual page states it: a
// file counts as UTF-8 when it is valid UTF-8 that holds at least one multi-byte sequence (a
// byte-order mark aside) and reading it as Shift_JIS is implausible: it is invalid Shift_JIS
// (a first byte of a double-byte character without its second byte, or a byte 0x80, 0xA0,
// 0xFD to 0xFF) or more than half of its non-ASCII characters read as Shift_JIS are half-width
// katakana, double-byte codes that CP932 leaves unassigned, or double-byte codes from the first
// byte 0xE0 on (the rare second-level kanji and the extension areas, where the bytes of UTF-8's
// three-byte characters fall). Valid UTF-8 that reads as plausible Shift_JIS is in doubt.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvel::lint {

class EncodingGuess {
  public:
    enum class Verdict { shift_jis, utf8, doubtful };

    void feed(const unsigned char* p, std::size_t n);
    bool bom() const { return bom_; }
    Verdict verdict() const;
    // Whether a multi-byte UTF-8 sequence has been seen while the bytes were valid UTF-8, and
    // the input offset of the first.
    bool has_multibyte() const { return multibyte_ > 0; }
    std::uint64_t first_multibyte() const { return first_multibyte_; }

  private:
    void byte(unsigned char b);
    void sjis_byte(unsigned char b);
    void flush_head();
    Verdict decide() const;

    std::uint64_t offset_ = 0;
    bool stopped_ = false; // a Ctrl-Z was seen
    // The first three bytes wait until it is known whether they are a byte-order mark.
    unsigned char head_[3] = {};
    int head_len_ = 0;
    bool head_done_ = false;
    bool bom_ = false;
    // UTF-8: validity, the continuation bytes still expected and the range of the next one.
    bool utf8_ok_ = true;
    int need_ = 0;
    unsigned char next_lo_ = 0x80, next_hi_ = 0xBF;
    std::uint64_t multibyte_ = 0;
    std::uint64_t first_multibyte_ = 0;
    // The same bytes read as Shift_JIS.
    int lead_ = -1;
    std::uint64_t chars_ = 0, invalid_ = 0, unlikely_ = 0;
};

} // namespace morvel::lint
