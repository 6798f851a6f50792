// The counting writer of segment content, and the length check at END SEGMENT.
#include "src/asm.h"

namespace morvel {

void Asm::writeV(QBYTE size) {
    // The widths of the value types, each as a move of fixed size.
    switch (size) {
    case 1:
        pwrite(value.bytes, 1);
        break;
    case 2:
        pwrite(value.bytes, 2);
        break;
    case 4:
        pwrite(value.bytes, 4);
        break;
    case 8:
        pwrite(value.bytes, 8);
        break;
    default:
        pwrite(value.bytes, size);
    }
}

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
