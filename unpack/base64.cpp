/*
 * Converts bytes to padded base64 text and back, three bytes to four characters at a time, through
 * a 24-bit group held in a 32-bit integer. Both directions keep no state between calls.
 */
#include "unpack/base64.h"

#include <cstdint>

namespace morvel::tad {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value_of(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; k++)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n input bytes fill n + 1 characters and the rest become '='. The single byte 0x4D gives
        // v = 0x4D0000, so indices 19 and 16, hence "TQ==".
        for (std::size_t k = 0; k < 4; k++) out += k <= n ? kAlphabet[v >> (18 - 6 * k) & 63] : '=';
    }
    return out;
}

bool base64_decode(std::string_view text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t pad = 0;
        // Padding counts only at the end of the last group; any other '=' reaches value_of, gets
        // -1 and fails the decode.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; k++) {
            const int d = k >= 4 - pad ? 0 : value_of(text[i + k]);
            // On this failure, bytes still holds the groups decoded so far.
            if (d < 0) return false;
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        for (std::size_t k = 0; k < 3 - pad; k++)
            bytes += static_cast<char>(v >> (16 - 8 * k) & 0xFF);
    }
    return true;
}

} // namespace morvel::tad
