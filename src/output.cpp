// The counting writer of segment content, and the length check at END SEGMENT.
#include "src/asm.h"

namespace morvel {

void Asm::writeS(QBYTE size) {
    pwrite(seg.bytes, size);
}

void Asm::writeF() {
    const BYTE word[tad_format::kFusenSize] = {fusen.attr, fusen.subid};
    pwrite(word, sizeof word);
}

void Asm::check_length() {
    if (auto_op != 1) return;
    if (watch != nullptr) [[unlikely]]
        tell_at(auto_line, DetailKind::length_checked, auto_span, 0, auto_given, auto_count);
    if (auto_given != auto_count) {
        report(auto_given != 0 ? MessageId::given_len : MessageId::auto_len, auto_line, auto_span,
               nullptr, auto_given, auto_count);
    }
    auto_op = 0;
}

} // namespace morvel
