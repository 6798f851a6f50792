// Writes a large generated TAD stream to standard output, for taddump's memory and speed
// benchmarks: a text document made of every common kind of item, repeated until the size is
// reached, with a long-header image of 3 MB in every 64 MB (the first after an eighth) and, half
// way, one body of a quarter of the size (at most 96 MB), read in pieces when over 4 MiB.
//
//   gen_tad MEGABYTES > FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::mt19937 engine(992);
unsigned rng() {
    return static_cast<unsigned>(engine());
}

void le16(std::string& s, unsigned w) {
    s += static_cast<char>(w & 0xFF);
    s += static_cast<char>(w >> 8 & 0xFF);
}

void le32(std::string& s, std::uint32_t v) {
    le16(s, v & 0xFFFF);
    le16(s, v >> 16);
}

// A segment: identifier byte, the short or long header, the body.
std::string segment(unsigned id, const std::string& body) {
    std::string s;
    le16(s, 0xFF00 | id);
    if (body.size() < 0xFFFF) {
        le16(s, static_cast<unsigned>(body.size()));
    } else {
        le16(s, 0xFFFF);
        le32(s, static_cast<std::uint32_t>(body.size()));
    }
    return s + body;
}

std::string fusen(unsigned id, unsigned attr, unsigned sub, std::initializer_list<unsigned> words) {
    std::string body;
    body += static_cast<char>(attr);
    body += static_cast<char>(sub);
    for (unsigned w : words) le16(body, w);
    return segment(id, body);
}

// Running text: kana and kanji, with paragraph ends.
std::string text_run(std::size_t codes) {
    std::string s;
    for (std::size_t i = 0; i < codes; i++) {
        const unsigned r = rng() % 100;
        unsigned c = r < 60 ? 0x2421 + rng() % 83 : 0x3021 + rng() % 0x4F;
        if (r == 99) c = 0x000A;
        le16(s, c);
    }
    return s;
}

// A block of the document: fonts, rulers, decorations, ruby, a language switch, text.
std::string block() {
    std::string s;
    s += fusen(0xA1, 0x01, 0x00, {0x0304});
    s += fusen(0xA2, 0x00, 0x02, {0x80C0});
    s += fusen(0xA2, 0x00, 0x06, {0x0000, 0x1000});
    s += text_run(2000 + rng() % 2000);
    s += fusen(0xA5, 0x10, 0x00, {});
    s += text_run(40);
    s += fusen(0xA5, 0x00, 0x01, {});
    s += fusen(0xA4, 0x00, 0x06, {0x2461, 0x2473, 0, 0});
    s += text_run(2);
    s += fusen(0xA4, 0x00, 0x07, {});
    le16(s, 0xFE29);
    s += text_run(3);
    le16(s, 0xFE21);
    return s;
}

// An RGB565 image of w x h pixels in the long header form.
std::string image(unsigned w, unsigned h) {
    std::string b;
    for (unsigned v :
         {0u, 0u, w, h, 0u, 0u, w, h, 0xFF88u, 0xFF88u, 0u, 1u, 0x0B05u, 0x0506u, 0x0005u, 0u})
        le16(b, v);
    const std::uint32_t pixels = 2 * w * h;
    le32(b, 8);           // extlen
    le32(b, 64 + pixels); // extoff
    le32(b, 0);           // maskoff
    for (unsigned v : {0u, 1u, 0x1010u, 2 * w, 0u, 0u, w, h}) le16(b, v);
    le32(b, 64);
    for (std::uint32_t i = 0; i < pixels / 2; i++) le16(b, rng() & 0xFFFF);
    le16(b, 0);
    le16(b, 4);
    le32(b, 0x10FFFFFF);
    return segment(0xE5, b);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_tad MEGABYTES > FILE\n");
        return 1;
    }
    const unsigned long long target = std::strtoull(argv[1], nullptr, 10) << 20;
    std::string head = segment(0xE0, std::string("\x00\x00\x02\x00\x22\x01", 6));
    std::string text;
    for (unsigned v : {0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0xFF88u, 0xFF88u, 0x21u, 0u}) le16(text, v);
    head += segment(0xE1, text);
    head += fusen(0xA0, 0x00, 0x00, {1403, 992, 94, 94, 94, 47});
    std::string overlay;
    overlay += fusen(0xA1, 0x01, 0x01, {});
    le16(overlay, 0x215D);
    overlay += fusen(0xAD, 0x00, 0x00, {200});
    overlay = std::string("\x00\x03", 2) + overlay;
    head += segment(0xA0, overlay);
    std::fwrite(head.data(), 1, head.size(), stdout);
    unsigned long long size = head.size(), next_image = target / 8;
    bool huge = false;
    while (size < target) {
        std::string s = block();
        if (size >= next_image) {
            s += image(1024, 1536);
            next_image += 64u << 20;
        }
        if (!huge && size >= target / 2) {
            const std::size_t n = target / 4 < (96u << 20) ? target / 4 : 96u << 20;
            s += segment(0xB0, std::string(n, '\x11')); // over 4 MiB: read in pieces
            huge = true;
        }
        std::fwrite(s.data(), 1, s.size(), stdout);
        size += s.size();
    }
    const std::string end = segment(0xE2, "");
    std::fwrite(end.data(), 1, end.size(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}
