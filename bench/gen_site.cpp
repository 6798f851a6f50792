// A packed archive whose pages are a bomb for bench/taddump_memory.sh: one object whose TAD
// record defines sixteen overlays of 1000 characters each and breaks the page PAGES times, and
// one with the same page breaks and no overlays, stored (not compressed). Written to OUT.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/bpk.h"
#include "tests/support/fixture.h"

namespace {

void word(std::string& s, unsigned w) {
    s += static_cast<char>(w & 0xFF);
    s += static_cast<char>(w >> 8 & 0xFF);
}

std::string segment(unsigned id, const std::vector<unsigned>& words) {
    std::string s;
    word(s, 0xFF00 | id);
    word(s, static_cast<unsigned>(2 * words.size()));
    for (const unsigned w : words) word(s, w);
    return s;
}

// A text block at 120 dpi, language Japanese.
std::string text_block() {
    return segment(0xE1, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF88, 0xFF88, 0x21, 0});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_site PAGES OUT.bpk\n");
        return 1;
    }
    const long pages = std::strtol(argv[1], nullptr, 10);
    std::string overlay_body;
    for (int i = 0; i < 1000; i++) word(overlay_body, 0x242B); // か
    std::string bomb = text_block();
    for (unsigned n = 0; n < 16; n++) {
        std::vector<unsigned> words = {0x0300 | n}; // TS_TPAGE sub 3, overlay n
        for (std::size_t i = 0; i < overlay_body.size(); i += 2)
            words.push_back(static_cast<unsigned char>(overlay_body[i]) |
                            static_cast<unsigned char>(overlay_body[i + 1]) << 8);
        bomb += segment(0xA0, words);
    }
    std::string plain = text_block();
    for (long i = 0; i < pages; i++) {
        word(bomb, 0x3B7A); // 字
        word(bomb, 0x000C); // page break
        word(plain, 0x3B7A);
        word(plain, 0x000C);
    }
    word(bomb, 0xFFE2);
    word(bomb, 0);
    word(plain, 0xFFE2);
    word(plain, 0);
    BpkArchive archive;
    archive.name = tron("BOMB");
    BpkObject a, b;
    a.name = tron("PAGES");
    a.records.push_back({1, 0, bomb});
    b.name = tron("PLAIN");
    b.records.push_back({1, 0, plain});
    archive.objects = {a, b};
    if (!write_file_replacing(argv[2], bpk_file(bpk_image(archive), BpkMethod::stored))) {
        std::fprintf(stderr, "gen_site: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
