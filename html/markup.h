// HTML written as it is made: text and attribute values escaped, numbers in CSS form, and a stack
// of the open elements so that every element opened is closed, innermost first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/writer.h"

namespace morvel::html {

// Characters HTML can carry as text: not the C0 and C1 controls (but tab, line feed and carriage
// return), DEL, nor the noncharacters.
bool html_char(std::int32_t cp);

// Text content: & < > as references. Attribute values: the same and ". In both, bytes that
// are not UTF-8 and the characters HTML cannot carry become 〓.
void escape_text(std::string& out, std::string_view s);
void escape_attr(std::string& out, std::string_view s);

// One path segment of a URL: every byte but the unreserved ones (letters, digits, - . _ ~) as
// %XX.
std::string percent_encode(std::string_view segment);

// A CSS string literal "..." holding s: letters, digits, blanks and non-ASCII characters as they
// are, everything else as a hexadecimal escape.
void css_string(std::string& out, std::string_view s);

// A length or factor with at most `decimals` decimals and no trailing zeros ("12.8", "0",
// "-3.25"); infinities and NaN give "0".
std::string num(double v, int decimals = 3);

// Attributes of one element, each value escaped as it is added.
class Attrs {
  public:
    Attrs& add(const char* name, std::string_view value);
    const std::string& str() const { return s_; }

  private:
    std::string s_;
};

class Markup {
  public:
    explicit Markup(Writer& out) : out_(out) {}

    // Markup made by this library from fixed text and numbers only.
    void raw(std::string_view s);
    // Document text, escaped.
    void text(std::string_view s);

    // Opens an element; returns the depth before it, for close_to.
    std::size_t open(const char* tag, const Attrs& attrs = {});
    // A void element (br, img, meta) or a self-closed SVG element.
    void leaf(const char* tag, const Attrs& attrs = {}, bool self_closed = false);
    void close();
    // Closes the elements opened since depth.
    void close_to(std::size_t depth);
    std::size_t depth() const { return stack_.size(); }
    const char* top() const { return stack_.empty() ? nullptr : stack_.back(); }

    // While diverted, what is written goes into *into instead of the output.
    void divert(std::string* into) { divert_ = into; }
    bool diverted() const { return divert_ != nullptr; }
    Writer& writer() { return out_; }
    bool failed() const { return out_.failed(); }

  private:
    void put(const char* p, std::size_t n) {
        if (divert_ != nullptr) {
            divert_->append(p, n);
        } else {
            out_.put(p, n);
        }
    }
    Writer& out_;
    std::vector<const char*> stack_;
    std::string* divert_ = nullptr;
};

} // namespace morvel::html
