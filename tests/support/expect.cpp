/*
 * Builds expected bytes from words: le16 lays out one word, segment wraps words in a header, and
 * codes turns text into words through Shift_JIS. presets puts these together into a table that
 * preset searches by name.
 */
#include "tests/support/expect.h"

#include "tests/support/oracle.h"

std::string le16(unsigned w) {
    return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8 & 0xFF)};
}

std::string segment(int id, const std::vector<unsigned>& words, int attr, int subid) {
    std::string body;
    // A negative attr means no such word; when present, it counts towards the length.
    if (attr >= 0) body += {static_cast<char>(attr), static_cast<char>(subid)};
    for (unsigned w : words) body += le16(w);
    // With id 0xA2, words 0 and 0x0102, attr 0 and subid 3, the body has 6 bytes and the result is
    // A2 FF 06 00 00 03 00 00 02 01.
    return std::string{static_cast<char>(id), '\xFF'} + le16(static_cast<unsigned>(body.size())) +
           body;
}

std::vector<unsigned> codes(const std::string& utf8) {
    std::vector<unsigned> out;
    const std::string sjis = sjis_of_utf8(utf8);
    // The bytes are taken in pairs, so the text must hold double-byte characters only; a
    // single-byte one would shift every pair after it.
    for (std::size_t i = 0; i + 1 < sjis.size(); i += 2) {
        out.push_back(jis_of_sjis(static_cast<unsigned char>(sjis[i]),
                                  static_cast<unsigned char>(sjis[i + 1])));
    }
    return out;
}

std::string code_bytes(const std::string& utf8) {
    std::string out;
    for (unsigned c : codes(utf8)) out += le16(c);
    return out;
}

static std::vector<unsigned> tab_ruler() {
    std::vector<unsigned> w = {0x8000, 0x8000, 0x0000, 0x0029, 0x0000, 11};
    // This adds 72, 144 and so on up to 792: eleven stops, matching the 11 that ends the list
    // above.
    for (unsigned stop = 72; stop <= 792; stop += 72) w.push_back(stop);
    return w;
}

std::vector<ExpectedPreset> presets() {
    return {
        {"HAN", segment(0xA2, {0x0000, 0x0102}, 0x00, 0x03)},
        {"ZEN", segment(0xA2, {0x0000, 0x0000}, 0x00, 0x03)},
        {"TS_INFO", segment(0xE0, {0x0000, 0x0002, 0x0121})},
        {"TS_TEXT", segment(0xE1, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF88, 0xFF88, 0x0021, 0x0000})},
        {"TS_TEXTEND", segment(0xE2, {})},
        {"TT_FORM", segment(0xA0, {1403, 992, 94, 94, 94, 47}, 0x00, 0x00)},
        {"TT_MARGIN", segment(0xA0, {94, 94, 94, 47}, 0x00, 0x01)},
        {"TT_KIN_S", segment(0xA4, codes("、。，．゛゜’”）〕］｝〉》」』】"), 0x11, 0x08)},
        {"TT_KIN_E", segment(0xA4, codes("‘“（〔［｛〈《「『【"), 0x11, 0x09)},
        {"TT_TAB", segment(0xA1, tab_ruler(), 0x00, 0x02)},
        {"TT_CGAP", segment(0xA2, {0x8000}, 0x01, 0x04)},
        {"TT_LGAP", segment(0xA1, {0x8000}, 0x01, 0x00)},
    };
}

std::string preset(const char* name) {
    for (const ExpectedPreset& p : presets())
        if (std::string(p.name) == name) return p.bytes;
    // No segment is this short, so a misspelt name fails the comparison.
    return "?";
}
