#include "archive/lh5.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <lha_decoder.h>
}

namespace morvel::tad {

namespace {

// The compressed bytes, handed to the decoder as it asks; nothing past their end.
struct Source {
    const unsigned char* p;
    std::size_t left;
};

std::size_t feed(void* buf, std::size_t buf_len, void* user) {
    auto* src = static_cast<Source*>(user);
    const std::size_t n = std::min(buf_len, src->left);
    if (n > 0) std::memcpy(buf, src->p, n);
    src->p += n;
    src->left -= n;
    return n;
}

} // namespace

std::size_t lh5_decode(const unsigned char* p, std::size_t n, std::size_t want,
                       std::vector<unsigned char>& out) {
    char method[] = "-lh5-";
    LHADecoderType* type = lha_decoder_for_name(method);
    Source src{p, n};
    LHADecoder* decoder = type != nullptr ? lha_decoder_new(type, feed, &src, want) : nullptr;
    out.clear();
    if (decoder == nullptr) return 0;
    constexpr std::size_t kChunk = 64 * 1024;
    while (out.size() < want) {
        const std::size_t at = out.size();
        const std::size_t next = at + std::min(kChunk, want - at);
        // Grow geometrically, but never past what the archive declares.
        if (next > out.capacity()) out.reserve(std::min(want, std::max(next, 2 * out.capacity())));
        out.resize(next);
        const std::size_t got = lha_decoder_read(decoder, out.data() + at, out.size() - at);
        out.resize(at + got);
        if (got == 0) break; // the data ran out, or the decoder found it broken
    }
    lha_decoder_free(decoder);
    return out.size();
}

} // namespace morvel::tad
