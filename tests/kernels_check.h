// Differential checks of the fast line path, shared by the kernel tests and the differential
// fuzzer: the kernels of every path (scalar, SSE2, AVX2) against byte-at-a-time reference forms
// on the same bytes (for the double-byte runs one written here), each path's whole assembly
// against the reference's, the reader against a byte-at-a-time line splitter, and the text
// encoder against the byte-at-a-time encoder that retries every unmatched token from each of
// its bytes. Each check returns an empty
// string when all agree, else what differs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/asm.h"
#include "src/kernels.h"
#include "src/number.h"
#include "src/reader.h"
#include "src/run.h"
#include "src/sjis.h"
#include "src/sptable.h"
#include "src/stream.h"
#include "src/tcode.h"
#include "src/writer.h"

namespace kernels_check {

using morvel::kernels::Path;

// The paths a build can run, those this processor has.
inline std::vector<Path> paths() {
    std::vector<Path> v;
    for (Path p : {Path::scalar, Path::sse2, Path::avx2})
        if (morvel::kernels::available(p)) v.push_back(p);
    return v;
}

// A copy of bytes with the padding every kernel may read, filled with junk.
struct Padded {
    explicit Padded(const std::uint8_t* data, std::size_t size, unsigned char junk = 0xA5)
        : bytes(size + 2 * morvel::kernels::kPad + 64, junk) {
        if (size > 0) std::memcpy(bytes.data(), data, size);
    }
    unsigned char* data() { return bytes.data(); }
    std::vector<unsigned char> bytes;
};

inline std::string check_classify(const std::uint8_t* data, std::size_t size) {
    const std::size_t blocks = (size + 63) / 64;
    Padded in(data, size, 0);
    const auto& reference = morvel::kernels::table(Path::reference);
    std::vector<std::uint64_t> lf0(blocks + 1), sp0(blocks + 1);
    reference.classify(in.data(), blocks, lf0.data(), sp0.data());
    for (Path p : paths()) {
        std::vector<std::uint64_t> lf(blocks + 1), sp(blocks + 1);
        morvel::kernels::table(p).classify(in.data(), blocks, lf.data(), sp.data());
        if (lf != lf0 || sp != sp0)
            return std::string("classify differs on ") + morvel::kernels::path_name(p);
    }
    return {};
}

// The double-byte run at the start of p[0, n), one character at a time, with the byte ranges and
// the arithmetic of the Shift_JIS standard written here apart from the core's tables: a lead
// byte 0x81 to 0x9F or 0xE0 to 0xFC, a trail byte 0x40 to 0x7E or 0x80 to 0xFC; the lead bytes
// from 0xF0 have no code (0). Returns the bytes consumed.
inline int reference_sjis_run(const unsigned char* p, int n, unsigned char* out) {
    auto lead = [](unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    auto trail = [](unsigned b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); };
    int i = 0;
    for (; i + 1 < n && lead(p[i]) && trail(p[i + 1]); i += 2) {
        unsigned row = p[i], cell = p[i + 1];
        unsigned code = 0;
        if (row < 0xF0) {
            if (row >= 0xE0) row -= 0x40; // the second range of lead bytes follows the first
            row = (row - 0x81) * 2 + 0x21;
            if (cell >= 0x9F) { // the even row of the pair
                row++;
                cell -= 0x7E;
            } else {
                if (cell >= 0x80) cell--; // 0x7F is no trail byte
                cell -= 0x1F;
            }
            code = row << 8 | cell;
        }
        out[i] = static_cast<unsigned char>(code & 0xFF);
        out[i + 1] = static_cast<unsigned char>(code >> 8);
    }
    return i;
}

inline std::string check_sjis_run(const std::uint8_t* data, std::size_t size) {
    const int n = static_cast<int>(std::min<std::size_t>(size, morvel::kLineMax));
    Padded in(data, static_cast<std::size_t>(n));
    std::vector<unsigned char> out0(2 * morvel::kLineMax + 64, 0);
    const int used0 = reference_sjis_run(in.data(), n, out0.data());
    for (Path p : paths()) {
        std::vector<unsigned char> out(2 * morvel::kLineMax + 64, 0);
        const int used = morvel::kernels::table(p).sjis_run(in.data(), n, out.data());
        if (used != used0 ||
            !std::equal(out.begin(), out.begin() + used, out0.begin(), out0.begin() + used0))
            return std::string("sjis_run differs on ") + morvel::kernels::path_name(p);
    }
    return {};
}

struct Outcome {
    std::string out, console;
    std::int64_t err_cnt = 0;
    bool operator==(const Outcome&) const = default;
};

inline Outcome assemble_on(Path p, const std::string& source) {
    const Path before = morvel::kernels::active_path();
    morvel::kernels::select(p);
    morvel::MemoryInput in(source);
    morvel::StringOutput out, con_out;
    morvel::Writer console(con_out);
    const morvel::RunResult r = morvel::assemble(in, out, console);
    console.flush();
    morvel::kernels::select(before);
    return {out.bytes, con_out.bytes, r.err_cnt};
}

// The whole assembly on every path gives the reference's bytes, console and count.
inline std::string check_assembly(const std::string& source) {
    const Outcome reference = assemble_on(Path::reference, source);
    for (Path p : paths()) {
        if (!(assemble_on(p, source) == reference))
            return std::string("assembly differs on ") + morvel::kernels::path_name(p);
    }
    return {};
}

// Text-mode lines, one byte at a time: CRs dropped, a Ctrl-Z ends the input, a line ends after
// its line feed or at 119 bytes.
// offsets, when given, receives where each line begins in the input: where the one before it
// stopped.
inline std::vector<std::string> reference_lines(const std::string& input,
                                                std::vector<std::size_t>* offsets = nullptr) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < input.size(); i++) {
        const auto c = static_cast<unsigned char>(input[i]);
        if (c == 0x0D) continue;
        if (c == 0x1A) break;
        line += static_cast<char>(c);
        if (c == '\n' || line.size() == static_cast<std::size_t>(morvel::kLineMax)) {
            lines.push_back(line);
            if (offsets != nullptr) offsets->push_back(begin);
            line.clear();
            begin = i + 1;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
        if (offsets != nullptr) offsets->push_back(begin);
    }
    return lines;
}

// Hands out its bytes a few at a time, so that lines straddle the reader's refills.
class ChunkedInput final : public morvel::Input {
  public:
    ChunkedInput(const std::string& data, std::size_t chunk) : data_(data), chunk_(chunk) {}
    long read(unsigned char* p, std::size_t n) override {
        const std::size_t k = std::min({n, chunk_, data_.size() - pos_});
        std::memcpy(p, data_.data() + pos_, k);
        pos_ += k;
        return static_cast<long>(k);
    }

  private:
    const std::string& data_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

// The reader's lines, text lengths, tab flags and line offsets against the reference.
inline std::string check_reader(const std::string& input, std::size_t chunk) {
    std::vector<std::size_t> offsets;
    const std::vector<std::string> want = reference_lines(input, &offsets);
    ChunkedInput in(input, chunk);
    auto reader = std::make_unique<morvel::Reader>(in);
    std::size_t k = 0;
    char* line;
    int text_len;
    bool tab;
    while (int n = reader->next_line(morvel::kLineMax, &line, &text_len, &tab)) {
        if (k == want.size()) return "the reader gives more lines";
        const std::string got(line, static_cast<std::size_t>(n));
        const std::string& w = want[k];
        if (got != w) return "line " + std::to_string(k + 1) + " differs";
        if (line[n] != '\0') return "line " + std::to_string(k + 1) + " not terminated";
        if (static_cast<std::size_t>(text_len) != strnlen(w.data(), w.size()))
            return "text length of line " + std::to_string(k + 1);
        if (tab != (w.find('\t') != std::string::npos))
            return "tab flag of line " + std::to_string(k + 1);
        if (reader->line_offset() != offsets[k]) return "offset of line " + std::to_string(k + 1);
        k++;
    }
    if (k != want.size()) return "the reader gives fewer lines";
    return {};
}

// The text encoder in its plain form: one byte at a time, each unmatched token scanned
// again from each of its bytes to its end.
struct ReferenceText {
    std::string words, console;
    std::int64_t last_err_line_no = 0;

    int symbol(const unsigned char* b, int limit, std::int64_t line_no, int sta, int* next,
               morvel::TCODE* val) {
        char sym[21];
        int stored = 0, pos = sta;
        for (; pos < limit; pos++) {
            const unsigned char c = b[pos];
            if (morvel::is_lead_byte(c)) break;
            if (c == ' ') {
                if (stored == 0) continue;
                break;
            }
            if (stored < 20) sym[stored++] = static_cast<char>(c);
        }
        *next = pos;
        sym[stored] = '\0';
        if (sym[0] == '0' && (sym[1] == 'x' || sym[1] == 'X')) {
            *val = static_cast<morvel::TCODE>(morvel::read_number(sym));
            return 1;
        }
        for (const morvel::Mnemonic& m : morvel::kMnemonics) {
            if (morvel::keyword_equal(sym, m.name, 3)) {
                *val = m.code;
                return 1;
            }
        }
        if (morvel::hit_sp_table(sym, val) == 1) return 1;
        if (stored > 0 && sym[0] != '\n' && last_err_line_no != line_no) {
            char msg[96];
            std::snprintf(msg, sizeof msg, "err %05lld:no support character symbol? %s\n",
                          static_cast<long long>(line_no), sym);
            console += msg;
            last_err_line_no = line_no;
        }
        return 0;
    }

    void line(const unsigned char* b, int limit, std::int64_t line_no) {
        for (int i = 0; i < limit;) {
            if (morvel::is_lead_byte(b[i]) && morvel::is_trail_byte(b[i + 1])) {
                const std::uint16_t c =
                    morvel::jmstojis(static_cast<std::uint16_t>(b[i] << 8 | b[i + 1]));
                words += static_cast<char>(c & 0xFF);
                words += static_cast<char>(c >> 8);
                i += 2;
                continue;
            }
            int next = i;
            morvel::TCODE tc = 0;
            if (symbol(b, limit, line_no, i, &next, &tc) == 1) {
                words += static_cast<char>(tc & 0xFF);
                words += static_cast<char>(tc >> 8);
                i = next;
            } else {
                i++;
            }
        }
    }
};

// decode_tcode on each line of input (as the dispatcher hands it over: tabs turned into blanks)
// against the reference encoder, on the active path.
inline std::string check_text_lines(const std::string& input) {
    morvel::MemoryInput none("");
    morvel::Reader reader(none);
    morvel::StringOutput out, con_out;
    morvel::Writer out_w(out), con_w(con_out);
    morvel::ConsoleListener messages(con_w);
    auto a = std::make_unique<morvel::Asm>(reader, out_w, messages);
    ReferenceText ref;
    std::int64_t line_no = 0;
    for (std::string line : reference_lines(input)) {
        std::replace(line.begin(), line.end(), '\t', ' ');
        Padded text(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
        text.bytes[line.size()] = 0;
        a->buf.b = reinterpret_cast<char*>(text.data());
        a->buf_len = static_cast<int>(strnlen(a->buf.b, line.size()));
        a->line_no = ++line_no;
        a->decode_tcode();
        ref.line(text.data(), a->buf_len, line_no);
        a->buf.b = a->buf.own;
    }
    out_w.flush();
    con_w.flush();
    if (out.bytes != ref.words) return "text words differ";
    if (con_out.bytes != ref.console) return "text messages differ";
    return {};
}

// The numbers of a bracket list as the plain scan reads them, one character at a time: digit
// runs ("{" inside a run ignored) read by the number syntax, the first ten kept, "}" ending it.
// last, when given, receives the last run read (and is left alone when there is none).
inline std::vector<std::int32_t> reference_bracket(const std::string& column,
                                                   std::string* last = nullptr) {
    std::vector<std::int32_t> ans(morvel::kBracketMax, 0);
    std::size_t count = 0;
    std::string run;
    bool open = false;
    auto close = [&] {
        if (count < ans.size()) ans[count] = morvel::read_number(run.c_str());
        count++;
        if (last != nullptr) *last = run;
        run.clear();
        open = false;
    };
    for (char c : column) {
        if (c == '{') continue;
        if (c >= '0' && c <= '9') {
            run += c;
            open = true;
            continue;
        }
        if (open) close();
        if (c == '}') return ans;
    }
    if (open) close();
    return ans;
}

} // namespace kernels_check
