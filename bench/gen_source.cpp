// Writes large generated morvel sources, and the same content in the input forms of the tools
// a user would otherwise reach for, for the benchmarks.
//
//   gen_source KIND MEGABYTES DIR
//
// KIND is text, numbers, rows or mixed. Files written to DIR:
//   text:    text.src (a text block of Japanese lines), text.sjis (the same lines as plain
//            Shift_JIS, for iconv)
//   numbers: numbers.src (a number block of decimal words), numbers.hex (the same words as
//            little-endian hex, for xxd -r -p), numbers.asm (as dw lines, for nasm)
//   rows:    rows.src (segments of DBYTE, QBYTE, POINT and RECT rows with headers and LEN:),
//            rows.asm (the same values as dw/dd lines, for nasm)
//   mixed:   mixed.src (every kind of line, source errors included)
//   tokens:  tokens.src (a text block whose lines each hold one 118-byte token that names no
//            code: the worst case of the retried token scan)
//   files:   MEGABYTES is a count here: that many small sources tiny-NNNN.src and the same
//            words as tiny-NNNN.asm, for timing one process per file
// Prints the number of bytes morvel must write for the .src file (for files: for each file).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

#include "src/sjis.h"

namespace {

class File {
  public:
    File(const std::string& dir, const char* name)
        : f_(std::fopen((dir + "/" + name).c_str(), "wb")) {
        if (f_ == nullptr) {
            std::perror(name);
            std::exit(1);
        }
    }
    ~File() { std::fclose(f_); }
    void put(const std::string& s) {
        std::fwrite(s.data(), 1, s.size(), f_);
        size_ += s.size();
    }
    unsigned long long size() const { return size_; }

  private:
    std::FILE* f_;
    unsigned long long size_ = 0;
};

std::mt19937 engine(1403);
unsigned rng() {
    return static_cast<unsigned>(engine());
}

// A JIS X 0208 code as its two Shift_JIS bytes.
std::string sjis_of_jis(unsigned jis) {
    const auto sjis = morvel::jistojms(static_cast<std::uint16_t>(jis));
    return {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
}

// A random character of running text: mostly kana, then kanji, then punctuation.
unsigned text_char() {
    unsigned r = rng() % 100;
    if (r < 55) return 0x2421 + rng() % 83;                              // hiragana
    if (r < 65) return 0x2521 + rng() % 86;                              // katakana
    if (r < 92) return (0x30 + rng() % 0x1F) << 8 | (0x21 + rng() % 94); // kanji, rows 0x30 to 0x4E
    const unsigned punct[] = {0x2122, 0x2123, 0x2126, 0x2156, 0x2157, 0x2129, 0x212A};
    return punct[rng() % 7];
}

std::string row(const char* type, const std::string& value) {
    std::string s = "        ";
    s += type;
    s.append(10 - std::strlen(type), ' ');
    s += "v              ";
    return s + value + "\n";
}

// "{a,b,...}", built by appending (operator+ on a literal trips a false -Wrestrict in g++ 12).
std::string bracket_list(std::initializer_list<unsigned> numbers) {
    std::string s = "{";
    for (unsigned n : numbers) {
        if (s.size() > 1) s += ',';
        s += std::to_string(n);
    }
    return s += '}';
}

std::string header(const char* keyword, const std::string& value) {
    std::string s = keyword;
    s.append(33 - s.size(), ' ');
    return s + value + "\n";
}

unsigned long long gen_text(const std::string& dir, unsigned long long limit) {
    File src(dir, "text.src"), plain(dir, "text.sjis");
    src.put("BEGIN TCODE\n");
    unsigned long long out = 0;
    while (src.size() < limit) {
        std::string line;
        for (int i = 0; i < 50; i++) line += sjis_of_jis(text_char());
        src.put(line + "\n");
        plain.put(line + "\n");
        out += 100;
    }
    src.put("END TCODE\n");
    return out;
}

unsigned long long gen_numbers(const std::string& dir, unsigned long long limit) {
    File src(dir, "numbers.src"), hex(dir, "numbers.hex"), nasm(dir, "numbers.asm");
    src.put("BEGIN ARRAY\n");
    unsigned long long out = 0;
    while (src.size() < limit) {
        std::string s, h, a = "dw ";
        for (int i = 0; i < 16; i++) {
            unsigned w = rng() % 65536;
            if (i != 0) s += ' ';
            s += std::to_string(w);
            char b[8];
            std::snprintf(b, sizeof b, "%02x%02x", w & 0xFF, w >> 8);
            h += b;
            if (i != 0) a += ',';
            a += std::to_string(w);
        }
        src.put(s + "\n");
        hex.put(h + "\n");
        nasm.put(a + "\n");
        out += 32;
    }
    src.put("END ARRAY\n");
    return out;
}

unsigned long long gen_rows(const std::string& dir, unsigned long long limit) {
    File src(dir, "rows.src"), nasm(dir, "rows.asm");
    unsigned long long out = 0;
    constexpr int kGroups = 100; // each group: DBYTE, QBYTE, POINT and RECT, 18 bytes
    while (src.size() < limit) {
        src.put("BEGIN SEGMENT\n" + header("ID:", "TS_FPRIM") +
                header("LEN:", std::to_string(18 * kGroups)));
        nasm.put("dw 0xFFB0, " + std::to_string(18 * kGroups) + "\n");
        for (int g = 0; g < kGroups; g++) {
            int d = static_cast<int>(rng() % 65536) - 32768;
            long long q = static_cast<long long>(rng()) - 2147483648LL;
            unsigned h = rng() % 2000, v = rng() % 2000, r = rng() % 2000, b = rng() % 2000;
            src.put(row("DBYTE", std::to_string(d)));
            src.put(row("QBYTE", std::to_string(q)));
            src.put(row("POINT", bracket_list({h, v})));
            src.put(row("RECT", bracket_list({h, v, r, b})));
            nasm.put("dw " + std::to_string(d) + "\ndd " + std::to_string(q) + "\ndw " +
                     std::to_string(h) + "," + std::to_string(v) + "\ndw " + std::to_string(h) +
                     "," + std::to_string(v) + "," + std::to_string(r) + "," + std::to_string(b) +
                     "\n");
        }
        src.put("END SEGMENT\n");
        out += 4 + 18 * kGroups;
    }
    return out;
}

unsigned long long gen_mixed(const std::string& dir, unsigned long long limit) {
    File src(dir, "mixed.src");
    unsigned long long out = 0;
    src.put("BEGIN TAD\nSET TS_INFO\nSET TS_TEXT\n");
    out += 10 + 28;
    while (src.size() < limit) {
        std::string text;
        for (int i = 0; i < 30; i++) text += sjis_of_jis(text_char());
        src.put("// a comment\nBEGIN TCODE\n" + text + " TAB &copy; 0x2422 PAR\nEND TCODE\n");
        out += 2 * 34;
        src.put("BEGIN SEGMENT\n" + header("ID:", "TS_FPRIM") + header("LEN:", "AUTO") +
                header("SUBID:", "1") + header("ATTR:", "2") + row("RECT", "{1,2,3,4}") +
                row("BYTE", "7") + row("NOSUCH", "1") + "BEGIN ARRAY\n1 2 3 0x10\nEND ARRAY\n" +
                "END SEGMENT\nSET TT_TAB\n");
        out += 4 + 2 + 8 + 1 + 8 + 40;
    }
    src.put("SET TS_TEXTEND\nEND TAD\n");
    return out + 4;
}

unsigned long long gen_tokens(const std::string& dir, unsigned long long limit) {
    File src(dir, "tokens.src");
    src.put("BEGIN TCODE\n");
    // Letters that begin no mnemonic, no hexadecimal code and no reference, at any offset.
    constexpr char kLetters[] = "abdfghikmoqruvwxyz";
    while (src.size() < limit) {
        std::string line;
        for (int i = 0; i < 118; i++) line += kLetters[rng() % (sizeof kLetters - 1)];
        src.put(line + "\n");
    }
    src.put("END TCODE\n");
    return 0;
}

// A small document as a Makefile would build it: a text start, a few lines of text, a figure
// segment and a number block; the nasm file holds the same words.
unsigned long long gen_files(const std::string& dir, unsigned long long count) {
    unsigned long long out = 0;
    for (unsigned long long n = 0; n < count; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "tiny-%04llu.src", n);
        File src(dir, name);
        std::snprintf(name, sizeof name, "tiny-%04llu.asm", n);
        File nasm(dir, name);
        std::string text, words;
        for (int i = 0; i < 20; i++) {
            const unsigned jis = text_char();
            text += sjis_of_jis(jis);
            words += (i == 0 ? "dw " : ",") + std::to_string(jis);
        }
        const unsigned w = rng() % 65536, h = rng() % 2000, v = rng() % 2000;
        src.put("BEGIN TCODE\n" + text + " PAR\nEND TCODE\nBEGIN SEGMENT\n" +
                header("ID:", "TS_FIG") + header("LEN:", "10") + row("DBYTE", std::to_string(w)) +
                row("RECT", bracket_list({0, 0, h, v})) + "END SEGMENT\nBEGIN ARRAY\n" +
                std::to_string(w) + " " + std::to_string(h) + "\nEND ARRAY\n");
        nasm.put(words + ",10\ndw 0xFFE3, 10, " + std::to_string(w) + "\ndw 0,0," +
                 std::to_string(h) + "," + std::to_string(v) + "\ndw " + std::to_string(w) + "," +
                 std::to_string(h) + "\n");
        out = 2 * 21 + 4 + 10 + 4;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: gen_source text|numbers|rows|mixed|tokens|files MEGABYTES DIR\n");
        return 1;
    }
    const std::string kind = argv[1];
    const unsigned long long limit = std::strtoull(argv[2], nullptr, 10) << 20;
    const std::string dir = argv[3];
    unsigned long long out = 0;
    if (kind == "text") {
        out = gen_text(dir, limit);
    } else if (kind == "numbers") {
        out = gen_numbers(dir, limit);
    } else if (kind == "rows") {
        out = gen_rows(dir, limit);
    } else if (kind == "mixed") {
        out = gen_mixed(dir, limit);
    } else if (kind == "tokens") {
        out = gen_tokens(dir, limit);
    } else if (kind == "files") {
        out = gen_files(dir, std::strtoull(argv[2], nullptr, 10));
    } else {
        std::fprintf(stderr, "gen_source: unknown kind %s\n", kind.c_str());
        return 1;
    }
    std::printf("%llu\n", out);
    return 0;
}
