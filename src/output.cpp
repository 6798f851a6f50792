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
    if (auto_given != auto_count) {
        const auto count = static_cast<long long>(auto_count);
        if (auto_given != 0) {
            error(auto_line, "given LEN:%10d? ", auto_given);
            say("correct LEN:%10lld\n", count);
        } else {
            auto_error(auto_line, " LEN:%10lld\n", count);
        }
    }
    auto_op = 0;
}

} // namespace morvel
