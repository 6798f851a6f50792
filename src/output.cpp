// The counting writer of segment content, and the length check at END SEGMENT.
#include "src/asm.h"

namespace morvel {

void Asm::writeV(QBYTE size) {
    pwrite(value.bytes, size);
}

void Asm::writeS(QBYTE size) {
    pwrite(seg.bytes, size);
}

void Asm::writeF() {
    const BYTE word[2] = {fusen.attr, fusen.subid};
    pwrite(word, 2);
}

void Asm::check_length() {
    if (auto_op != 1) return;
    if (auto_given != auto_count) {
        const auto line = static_cast<long long>(auto_line);
        const auto count = static_cast<long long>(auto_count);
        if (auto_given != 0) {
            error("err %05lld:given LEN:%10d? ", line, auto_given);
            say("correct LEN:%10lld\n", count);
        } else {
            error("auto %05lld: LEN:%10lld\n", line, count);
        }
    }
    auto_op = 0;
}

} // namespace morvel
