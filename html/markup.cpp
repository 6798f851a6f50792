/*
 * Turns strings and numbers into HTML, URL and CSS text, and writes elements through a stack of
 * open tags. Text and attribute values share one scanner, which copies clean runs whole and
 * replaces what HTML cannot take. Attrs escapes each value as it is added, so open and leaf paste
 * the finished attribute string as it is. The stack holds bare pointers to tag names, so a name
 * must outlive its element, as a string literal does.
 */
#include "html/markup.h"

#include <cmath>
#include <cstdio>

namespace morvel::html {

namespace {

// The length of the UTF-8 sequence at s[i] and its code point, or 0 when it is not valid.
std::size_t utf8_at(std::string_view s, std::size_t i, std::int32_t* cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    // C0 and C1 could only begin overlong forms, and F5 and above would pass U+10FFFF, so none of
    // them counts as a lead byte.
    const std::size_t n = c >= 0xC2 && c < 0xE0   ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
    if (n == 0 || s.size() - i < n) return 0;
    // The mask keeps the lead byte's payload bits: for E3 80 93, n is 3, E3 & 0F gives 3, and the
    // two following bytes make it 0x3013.
    std::uint32_t v = c & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; k++) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        v = v << 6 | (d & 0x3Fu);
    }
    static const std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800) and surrogates (ED A0 80 decodes
    // to 0xD800).
    if (v < kLeast[n] || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return 0;
    *cp = static_cast<std::int32_t>(v);
    return n;
}

// Markup characters as references; bytes that are not UTF-8 and characters HTML cannot carry
// as 〓, as in document text.
void escape(std::string& out, std::string_view s, bool quote) {
    // Start of the run not yet copied; it moves only when something is replaced.
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); i++) {
        const auto c = static_cast<unsigned char>(s[i]);
        const char* ref = nullptr;
        std::size_t skip = 1;
        if (c >= 0x80) {
            std::int32_t cp = 0;
            const std::size_t n = utf8_at(s, i, &cp);
            if (n != 0 && html_char(cp)) {
                i += n - 1;
                continue;
            }
            ref = "\xE3\x80\x93";
            // A well-formed but forbidden character becomes one 〓 as a whole. A malformed byte is
            // replaced alone and the scan resumes at the next one, so a cut-off E3 80 gives two.
            if (n != 0) skip = n;
        } else if (!html_char(c)) {
            ref = "\xE3\x80\x93";
        } else if (c == '&') {
            ref = "&amp;";
        } else if (c == '<') {
            ref = "&lt;";
        } else if (c == '>') {
            ref = "&gt;";
        } else if (c == '"' && quote) {
            ref = "&quot;";
        }
        if (ref == nullptr) continue;
        out.append(s.data() + from, i - from);
        out += ref;
        i += skip - 1;
        from = i + 1;
    }
    out.append(s.data() + from, s.size() - from);
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

bool html_char(std::int32_t cp) {
    if (cp < 0x20) return cp == 0x09 || cp == 0x0A || cp == 0x0D;
    if (cp >= 0x7F && cp < 0xA0) return false;
    if (cp >= 0xFDD0 && cp <= 0xFDEF) return false;
    // Catches the last two code points of every plane, such as U+FFFE and U+1FFFF.
    return (cp & 0xFFFE) != 0xFFFE;
}

void escape_text(std::string& out, std::string_view s) {
    escape(out, s, false);
}

void escape_attr(std::string& out, std::string_view s) {
    escape(out, s, true);
}

std::string percent_encode(std::string_view segment) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : segment) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void css_string(std::string& out, std::string_view s) {
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            (c >= '0' && c <= '9')) {
            out += ch;
        } else {
            char b[8];
            // The blank ends the escape; without it a following hexadecimal digit would be read as
            // part of the number.
            std::snprintf(b, sizeof b, "\\%x ", c);
            out += b;
        }
    }
    out += '"';
}

std::string num(double v, int decimals) {
    // The limit also bounds the digits before the point, so that the text fits the buffer.
    if (!std::isfinite(v) || std::fabs(v) > 1e15) return "0";
    char b[48];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    std::string s = b;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative value rounds to this: -0.0001 prints as -0.000 and is trimmed to -0.
    if (s == "-0") s = "0";
    return s;
}

Attrs& Attrs::add(const char* name, std::string_view value) {
    s_ += ' ';
    s_ += name;
    s_ += "=\"";
    escape_attr(s_, value);
    s_ += '"';
    return *this;
}

void Markup::raw(std::string_view s) {
    put(s.data(), s.size());
}

void Markup::text(std::string_view s) {
    std::string e;
    escape_text(e, s);
    put(e.data(), e.size());
}

// Passing the returned depth to close_to closes this element too, along with whatever is still
// open inside it.
std::size_t Markup::open(const char* tag, const Attrs& attrs) {
    const std::size_t before = stack_.size();
    std::string s = "<";
    s += tag;
    s += attrs.str();
    s += '>';
    put(s.data(), s.size());
    stack_.push_back(tag);
    return before;
}

// Nothing is pushed, so a leaf must not be paired with close.
void Markup::leaf(const char* tag, const Attrs& attrs, bool self_closed) {
    std::string s = "<";
    s += tag;
    s += attrs.str();
    s += self_closed ? "/>" : ">";
    put(s.data(), s.size());
}

void Markup::close() {
    // A surplus close writes nothing.
    if (stack_.empty()) return;
    std::string s = "</";
    s += stack_.back();
    s += '>';
    put(s.data(), s.size());
    stack_.pop_back();
}

void Markup::close_to(std::size_t depth) {
    while (stack_.size() > depth) close();
}

} // namespace morvel::html
