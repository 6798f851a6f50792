/*
 * Turns characters into JIS codes by passing them through iconv and taking apart the EUC-JP bytes
 * that come back. The two code lookups answer 0 when the text does not convert or has no
 * double-byte form, while the Shift_JIS encoder throws, and a converter that cannot be opened
 * throws in all three.
 */
#include "tests/support/oracle.h"

#include <iconv.h>
#include <stdexcept>

static std::string convert(const char* from, const char* to, const std::string& in, bool* ok) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    std::string out(in.size() * 4 + 8, '\0');
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    char* op = out.data();
    std::size_t ol = out.size();
    *ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0;
    iconv_close(cd);
    // iconv leaves in ol the room it did not use; the rest is what it wrote.
    out.resize(out.size() - ol);
    return out;
}

// Clearing the high bits gives the code: A4 A2 becomes 0x2422. Half-width katakana, which begin
// with 0x8E, match neither form and give 0.
static std::uint16_t jis_of_euc(const std::string& e) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(e[i]); };
    if (e.size() == 2 && b(0) >= 0xA1)
        return static_cast<std::uint16_t>((b(0) & 0x7F) << 8 | (b(1) & 0x7F));
    if (e.size() == 3 && b(0) == 0x8F)
        return static_cast<std::uint16_t>(0x8000 | (b(1) & 0x7F) << 8 | (b(2) & 0x7F));
    return 0;
}

std::uint16_t jis_of_utf8(const std::string& utf8) {
    bool ok = false;
    std::string e = convert("UTF-8", "EUC-JP", utf8, &ok);
    return ok ? jis_of_euc(e) : 0;
}

std::uint16_t jis_of_sjis(unsigned char lead, unsigned char trail) {
    bool ok = false;
    std::string in{static_cast<char>(lead), static_cast<char>(trail)};
    std::string e = convert("SHIFT_JIS", "EUC-JP", in, &ok);
    return ok ? jis_of_euc(e) : 0;
}

std::string sjis_of_utf8(const std::string& utf8) {
    bool ok = false;
    std::string s = convert("UTF-8", "SHIFT_JIS", utf8, &ok);
    if (!ok) throw std::runtime_error("not Shift_JIS: " + utf8);
    return s;
}
