/*
 * Cuts one item at pos_ and moves pos_ past it, so repeated calls cover the data front to back
 * without gaps; a segment cut off by the end of the data still comes out, marked truncated.
 */
#include "tad/stream.h"

namespace morvel::tad {

bool Stream::next(Item& item) {
    const std::size_t left = size_ - pos_;
    if (left == 0) return false;
    item = Item{};
    item.offset = pos_;
    item.bytes = data_ + pos_;
    if (left == 1) {
        item.kind = Kind::odd_byte;
        item.size = 1;
    } else if (is_segment_id(word_at(pos_))) {
        item.kind = Kind::segment;
        item.id = word_at(pos_);
        using namespace tad_format;
        if (left < kShortHeaderSize) {
            item.header_size = left;
            item.truncated = true;
        } else if (word_at(pos_ + 2) != kLongLength) {
            item.header_size = kShortHeaderSize;
            item.length = word_at(pos_ + 2);
        } else if (left < kLongHeaderSize) {
            item.large = true;
            item.header_size = left;
            item.truncated = true;
        } else {
            item.large = true;
            item.header_size = kLongHeaderSize;
            item.length = load_le32(data_ + pos_ + kShortHeaderSize);
        }
        // With 10 bytes left, a 4-byte header and a declared length of 20, body stays 6 and
        // truncated is set.
        std::size_t body = left - item.header_size;
        if (!item.truncated && item.length > body) item.truncated = true;
        if (item.length < body) body = item.length;
        item.size = item.header_size + body;
    } else {
        item.kind = Kind::codes;
        // The first word is already known to be no segment identifier, so the run is never empty;
        // an odd last byte is left for the next call.
        std::size_t end = pos_;
        while (size_ - end >= 2 && !is_segment_id(word_at(end))) end += 2;
        item.size = end - pos_;
    }
    pos_ += item.size;
    return true;
}

} // namespace morvel::tad
