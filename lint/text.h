// A message being built: a fixed buffer of one line, with source fragments shown safely.
#pragma once

#include <cstddef>
#include <string_view>

namespace morvel::lint {

class Text {
  public:
    explicit Text(bool utf8_console) : utf8_(utf8_console) {}
    Text& add(std::string_view s);
    Text& addf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // A number in decimal (cheaper than addf, for the messages that come often).
    Text& num(long long n);
    // A fragment of the source, in the console's encoding (Shift_JIS, or UTF-8 on a UTF-8
    // console), control bytes as \xNN, cut with "..." past 40 bytes.
    Text& source(const char* p, std::size_t n);
    Text& source(std::string_view s) { return source(s.data(), s.size()); }
    // Bytes as two-digit hexadecimal pairs: "80 02".
    Text& hex(const unsigned char* p, std::size_t n);
    std::string_view view() const { return {buf_, len_}; }
    bool utf8() const { return utf8_; }

  private:
    static constexpr std::size_t kSize = 1024;
    char buf_[kSize];
    std::size_t len_ = 0;
    bool utf8_;
};

} // namespace morvel::lint
