#include "lint/convert.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <unordered_map>
#include <vector>

namespace morvel::lint {

namespace {

// One conversion descriptor per direction, opened on first use and kept.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts the whole of in; false when iconv refuses any of it.
    bool whole(const char* in, std::size_t n, char* out, std::size_t* out_len) {
        if (!ok()) return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        std::size_t left = n;
        char* dst = out;
        std::size_t room = *out_len;
        const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
        *out_len = static_cast<std::size_t>(dst - out);
        return r != static_cast<std::size_t>(-1) && left == 0;
    }

  private:
    iconv_t cd_;
};

Converter& from_sjis() {
    static Converter c("UTF-8", "CP932");
    return c;
}
Converter& to_sjis() {
    static Converter c("CP932", "UTF-8");
    return c;
}
Converter& jis_check() {
    static Converter c("UTF-8", "SHIFT_JIS");
    return c;
}

void append_replacement(std::string& out) {
    out += "\xEF\xBF\xBD";
}

bool is_lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

void append_sjis_as_utf8(const char* p, std::size_t n, std::string& out) {
    Converter& c = from_sjis();
    std::size_t i = 0;
    while (i < n) {
        // ASCII runs as they are; each other character on its own, so that a byte iconv refuses
        // costs only itself.
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            i++;
            continue;
        }
        const std::size_t len = is_lead(b) && i + 1 < n ? 2 : 1;
        char buf[8];
        std::size_t got = sizeof buf;
        if (c.whole(p + i, len, buf, &got)) {
            out.append(buf, got);
        } else {
            append_replacement(out);
        }
        i += len;
    }
}

bool sjis_assigned(unsigned char lead, unsigned char trail) {
    // Built once: every double-byte code that CP932 decodes.
    static const std::vector<bool> table = [] {
        std::vector<bool> t(65536, false);
        for (unsigned l = 0x81; l <= 0xFC; l++) {
            if (!is_lead(static_cast<unsigned char>(l))) continue;
            for (unsigned r = 0x40; r <= 0xFC; r++) {
                const char in[2] = {static_cast<char>(l), static_cast<char>(r)};
                char buf[8];
                std::size_t got = sizeof buf;
                t[l << 8 | r] = from_sjis().whole(in, 2, buf, &got);
            }
        }
        return t;
    }();
    return table[static_cast<unsigned>(lead) << 8 | trail];
}

int sjis_of_code_point(std::uint32_t cp, char out[2]) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    static std::unordered_map<std::uint32_t, int> cache; // code point -> bytes, or -1
    auto found = cache.find(cp);
    int code = -1;
    if (found != cache.end()) {
        code = found->second;
    } else {
        char utf8[4];
        std::size_t n;
        if (cp < 0x800) {
            utf8[0] = static_cast<char>(0xC0 | cp >> 6);
            utf8[1] = static_cast<char>(0x80 | (cp & 0x3F));
            n = 2;
        } else if (cp < 0x10000) {
            utf8[0] = static_cast<char>(0xE0 | cp >> 12);
            utf8[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            utf8[2] = static_cast<char>(0x80 | (cp & 0x3F));
            n = 3;
        } else {
            utf8[0] = static_cast<char>(0xF0 | cp >> 18);
            utf8[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            utf8[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            utf8[3] = static_cast<char>(0x80 | (cp & 0x3F));
            n = 4;
        }
        char buf[8];
        std::size_t got = sizeof buf;
        if (to_sjis().whole(utf8, n, buf, &got)) {
            const auto b0 = static_cast<unsigned char>(buf[0]);
            if (got == 1 && b0 >= 0xA1 && b0 <= 0xDF) {
                code = b0; // half-width katakana
            } else if (got == 2) {
                // Only codes of Shift_JIS proper: CP932's extensions (lead bytes 0xED, 0xEE and
                // 0xFA to 0xFC) are refused, since morvel reads them as other characters.
                char back[8];
                std::size_t back_len = sizeof back;
                if (jis_check().whole(buf, 2, back, &back_len))
                    code = static_cast<unsigned char>(buf[0]) << 8 |
                           static_cast<unsigned char>(buf[1]);
            }
            // One byte below 0x80 for a non-ASCII character is a best-fit mapping (the yen sign
            // to the backslash): refused.
        }
        cache.emplace(cp, code);
    }
    if (code < 0) return 0;
    if (code < 0x100) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}

} // namespace morvel::lint
