#include "lint/encoding_guess.h"

#include <cstring>

#include "lint/convert.h"
#include "src/sjis.h"

namespace morvel::lint {

void EncodingGuess::feed(const unsigned char* p, std::size_t n) {
    if (stopped_ || !utf8_ok_) return; // Shift_JIS (or nothing more to read) for good
    if (const void* z = std::memchr(p, 0x1A, n)) {
        n = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - p);
        stopped_ = true;
    }
    std::size_t i = 0;
    for (; i < n && !head_done_; i++) {
        head_[head_len_++] = p[i];
        offset_++;
        if (head_len_ == 3) flush_head();
    }
    while (i < n && utf8_ok_) {
        // ASCII outside a sequence changes nothing: skip it eight bytes at a time.
        if (need_ == 0 && lead_ < 0) {
            while (i + 8 <= n) {
                std::uint64_t w;
                std::memcpy(&w, p + i, 8);
                if ((w & 0x8080808080808080u) != 0) break;
                i += 8;
                offset_ += 8;
            }
            if (i >= n) break;
        }
        byte(p[i++]);
        offset_++;
    }
}

void EncodingGuess::flush_head() {
    head_done_ = true;
    static constexpr unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
    if (head_len_ == 3 && std::memcmp(head_, kBom, 3) == 0) {
        bom_ = true;
        return;
    }
    // Not a mark: the bytes count like any other, at their own offsets.
    const std::uint64_t after = offset_;
    offset_ -= static_cast<std::uint64_t>(head_len_);
    for (int k = 0; k < head_len_ && utf8_ok_; k++) {
        byte(head_[k]);
        offset_++;
    }
    offset_ = after;
}

void EncodingGuess::byte(unsigned char b) {
    if (need_ > 0) {
        if (b < next_lo_ || b > next_hi_) {
            utf8_ok_ = false;
            return;
        }
        next_lo_ = 0x80;
        next_hi_ = 0xBF;
        need_--;
    } else if (b >= 0x80) {
        if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need_ = 2;
            if (b == 0xE0) next_lo_ = 0xA0;
            if (b == 0xED) next_hi_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need_ = 3;
            if (b == 0xF0) next_lo_ = 0x90;
            if (b == 0xF4) next_hi_ = 0x8F;
        } else {
            utf8_ok_ = false;
            return;
        }
        if (multibyte_++ == 0) first_multibyte_ = offset_;
    }
    sjis_byte(b);
}

void EncodingGuess::sjis_byte(unsigned char b) {
    if (lead_ >= 0) {
        const auto lead = static_cast<unsigned char>(lead_);
        lead_ = -1;
        if (is_trail_byte(b)) {
            // The bytes of UTF-8 characters read as Shift_JIS give mostly codes from the first
            // byte 0xE0 on (the rare second-level kanji and the extension areas), unassigned
            // codes and half-width katakana; Japanese text in Shift_JIS gives few of them.
            chars_++;
            if (lead >= 0xE0 || !sjis_assigned(lead, b)) unlikely_++;
            return;
        }
        invalid_++;
    }
    if (b < 0x80) return;
    if (is_lead_byte(b)) {
        lead_ = b;
    } else if (b >= 0xA1 && b <= 0xDF) {
        chars_++;
        unlikely_++; // half-width katakana
    } else {
        invalid_++;
    }
}

EncodingGuess::Verdict EncodingGuess::verdict() const {
    if (head_done_) return decide();
    EncodingGuess rest = *this; // a file of fewer than three bytes
    rest.flush_head();
    return rest.decide();
}

EncodingGuess::Verdict EncodingGuess::decide() const {
    if (!utf8_ok_ || need_ != 0 || multibyte_ == 0) return Verdict::shift_jis;
    const bool invalid = invalid_ > 0 || lead_ >= 0;
    if (invalid || 2 * unlikely_ > chars_) return Verdict::utf8;
    return Verdict::doubtful;
}

} // namespace morvel::lint
