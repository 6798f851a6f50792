/*
 * Builds escaped HTML and passes it to the writer, or to a string while a diversion is set. Attrs
 * collects escaped attributes, open puts the tag on a stack, and close takes the innermost one
 * off, so closing tags need no name. The depth returned by open is the handle for close_to, which
 * also closes whatever was opened inside that element. The stack ignores diversions, so an element
 * may be opened in one target and closed in the other; callers must keep the pieces in order.
 */
#include "html/markup.h"

#include <cmath>
#include <cstdio>

namespace morvel::html {

namespace {

// Unchanged stretches are copied in one piece: from marks the first byte not yet written, and the
// last stretch is appended after the loop.
void escape(std::string& out, std::string_view s, bool quote) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); i++) {
        const char* ref = nullptr;
        switch (s[i]) {
        case '&':
            ref = "&amp;";
            break;
        case '<':
            ref = "&lt;";
            break;
        case '>':
            ref = "&gt;";
            break;
        case '"':
            if (quote) ref = "&quot;";
            break;
        default:
            break;
        }
        if (ref == nullptr) continue;
        out.append(s.data() + from, i - from);
        out += ref;
        from = i + 1;
    }
    out.append(s.data() + from, s.size() - from);
}

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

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
        // The cast keeps bytes from 0x80 up from becoming negative indexes: 0xE3 gives %E3.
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
            // The blank ends the escape, so a digit after it is not read as part of it: -1 becomes
            // \2d 1.
            std::snprintf(b, sizeof b, "\\%x ", c);
            out += b;
        }
    }
    out += '"';
}

std::string num(double v, int decimals) {
    if (!std::isfinite(v) || std::fabs(v) > 1e15) return "0";
    char b[48];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    std::string s = b;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A small negative value such as -0.0001 rounds to -0.000 and would be left as -0.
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

void Markup::leaf(const char* tag, const Attrs& attrs, bool self_closed) {
    std::string s = "<";
    s += tag;
    s += attrs.str();
    s += self_closed ? "/>" : ">";
    put(s.data(), s.size());
}

void Markup::close() {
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
