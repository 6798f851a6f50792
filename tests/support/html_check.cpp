/*
 * Checks HTML pages against a strict subset of the syntax and takes text, elements and link paths
 * out of them for comparison. read_tag and reference split off one tag or character reference;
 * walk drives them over a page with a stack of open elements, passing visible text to a callback
 * and elements to a visitor. markup_fault, parse_fault, document_text and class_texts are all
 * walks with different callbacks. parse_fault also sets the element tree as written beside the one
 * Gumbo builds. Functions that look for faults return an empty string when there is none.
 */
#include "tests/support/html_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>

#include <gumbo.h>

namespace {

// Expects the name in lower case, as read_tag leaves it.
bool is_void(const std::string& tag) {
    static const char* const kVoid[] = {"area",  "base", "br",   "col",    "embed", "hr", "img",
                                        "input", "link", "meta", "source", "track", "wbr"};
    return std::find_if(std::begin(kVoid), std::end(kVoid),
                        [&](const char* v) { return tag == v; }) != std::end(kVoid);
}

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':';
}

// U+00A0, for example, takes the two-byte branch: 0xC0 | 2 and 0x80 | 0x20 give C2 A0.
void put_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A character reference at s[i] ('&'): its length and its text, or 0.
std::size_t reference(const std::string& s, std::size_t i, std::string* text) {
    static const struct {
        const char* name;
        const char* text;
    } kNamed[] = {{"&amp;", "&"},   {"&lt;", "<"},          {"&gt;", ">"},
                  {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}, {"&#39;", "'"}};
    // The listed spellings are tried first; what is left must be a numeric reference. For "&#x41;"
    // the loop below stops at the semicolon with v = 0x41, and the length returned is 6.
    for (const auto& n : kNamed) {
        if (s.compare(i, std::strlen(n.name), n.name) == 0) {
            *text = n.text;
            return std::strlen(n.name);
        }
    }
    if (s.compare(i, 2, "&#") != 0) return 0;
    std::size_t j = i + 2;
    const bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
    if (hex) j++;
    std::uint32_t v = 0;
    const std::size_t digits = j;
    for (; j < s.size(); j++) {
        const char c = s[j];
        std::uint32_t d;
        if (c >= '0' && c <= '9') {
            d = static_cast<std::uint32_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            d = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            d = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            break;
        }
        v = v * (hex ? 16 : 10) + d;
        // Tested after each digit, so v never grows past what the next multiplication by 16 can
        // hold in 32 bits.
        if (v > 0x10FFFF) return 0;
    }
    // Needs at least one digit and the closing semicolon; *text is still untouched when this
    // returns 0.
    if (j == digits || j >= s.size() || s[j] != ';') return 0;
    text->clear();
    put_utf8(*text, v);
    return j + 1 - i;
}

// What read_tag found. length counts from '<' through '>' and stays 0 when fault is set, so a
// caller has to look at fault before moving on by it.
struct Tag {
    bool end = false, self_closed = false;
    Element e;
    std::size_t length = 0;
    std::string fault;
};

// s[i] must be the '<'. The name is lowered, attribute names keep their case. The returns of the
// form "t.fault = ..., t" set the message and then return t through the comma operator.
Tag read_tag(const std::string& s, std::size_t i) {
    Tag t;
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '/') {
        t.end = true;
        j++;
    }
    const std::size_t name = j;
    while (j < s.size() && name_char(s[j])) j++;
    t.e.tag = s.substr(name, j - name);
    std::transform(t.e.tag.begin(), t.e.tag.end(), t.e.tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t.e.tag.empty()) return t.fault = "a '<' that starts no tag", t;
    for (;;) {
        while (j < s.size() && s[j] == ' ') j++;
        if (j >= s.size()) return t.fault = "a tag without its end", t;
        if (s[j] == '>') break;
        if (s.compare(j, 2, "/>") == 0) {
            t.self_closed = true;
            // Steps onto the '>', so that both ways out of the loop leave j there and the length
            // below is right for "<br>" (4) and "<br/>" (5).
            j++;
            break;
        }
        const std::size_t an = j;
        while (j < s.size() && name_char(s[j])) j++;
        // An end tag may hold nothing but its name and spaces.
        if (j == an || t.end) return t.fault = "a malformed attribute", t;
        std::string attr = s.substr(an, j - an), value;
        // An attribute without '=' is kept with an empty value.
        if (j < s.size() && s[j] == '=') {
            if (j + 1 >= s.size() || s[j + 1] != '"') return t.fault = "an unquoted value", t;
            j += 2;
            while (j < s.size() && s[j] != '"') {
                if (s[j] == '<') return t.fault = "a '<' in an attribute value", t;
                if (s[j] == '&') {
                    std::string r;
                    const std::size_t n = reference(s, j, &r);
                    if (n == 0) return t.fault = "a '&' in a value that starts no reference", t;
                    // Values are stored decoded, so callers compare them with plain text:
                    // "a&amp;b" is kept as "a&b".
                    value += r;
                    j += n;
                    continue;
                }
                value += s[j++];
            }
            if (j >= s.size()) return t.fault = "a value without its end", t;
            j++;
        }
        t.e.attrs.emplace_back(attr, value);
    }
    t.length = j + 1 - i;
    return t;
}

// The visitor for walks that want text alone. A visitor gets open and close in matching pairs, and
// leaf for an element that is given no close.
struct NoTags {
    void open(const Element&) {}
    void leaf(const Element&) {}
    void close() {}
};

// Walks html, calling on_text for the text outside of left-out elements (all of it when
// keep_additions), and tags.open and tags.close for the elements that have an end tag.
template <typename OnText, typename Tags = NoTags>
std::string walk(const std::string& s, bool strict, OnText on_text, Tags&& tags = NoTags{},
                 bool keep_additions = false) {
    std::vector<std::string> stack;
    // One entry more than stack: the first stands for the top level, so hidden.back() is valid
    // with no element open.
    std::vector<bool> hidden{false};
    // How many svg elements are open; a self-closed tag that is not void is accepted just while
    // this is above 0.
    int svg = 0;
    std::size_t i = 0;
    // Reads i at the time of the call: faults found after i has moved past a tag give the offset
    // behind that tag.
    auto fault = [&](const std::string& what) { return what + " at offset " + std::to_string(i); };
    while (i < s.size()) {
        if (s.compare(i, 9, "<!DOCTYPE") == 0 || s.compare(i, 9, "<!doctype") == 0) {
            const std::size_t e = s.find('>', i);
            if (e == std::string::npos) return fault("a DOCTYPE without its end");
            i = e + 1;
            continue;
        }
        if (s.compare(i, 4, "<!--") == 0) {
            if (strict) return fault("a comment");
            const std::size_t e = s.find("-->", i);
            if (e == std::string::npos) return fault("a comment without its end");
            i = e + 3;
            continue;
        }
        if (s[i] == '<') {
            Tag t = read_tag(s, i);
            if (!t.fault.empty()) return fault(t.fault);
            const std::string& tag = t.e.tag;
            if (t.end) {
                // Nesting must be exact. End tags that HTML lets a page leave out are not implied
                // here, so "<li>a<li>b</ul>" fails at "</ul>".
                if (stack.empty() || stack.back() != tag)
                    return fault(
                        "</" + tag + "> closes " +
                        (stack.empty() ? std::string("nothing") : "<" + stack.back() + ">"));
                if (tag == "svg") svg--;
                tags.close();
                stack.pop_back();
                hidden.pop_back();
                i += t.length;
                continue;
            }
            i += t.length;
            if (t.self_closed && svg == 0 && !is_void(tag))
                return fault("a self-closed <" + tag + "> outside svg");
            if (t.self_closed || is_void(tag)) {
                tags.leaf(t.e);
                continue;
            }
            // Hiding is inherited, so everything inside a left-out element is left out too,
            // whatever its own class.
            const bool hide = hidden.back() || (t.e.has_class("add") && !keep_additions) ||
                              tag == "head" || tag == "style" || tag == "title" || tag == "script";
            // The content of these three is jumped over as raw text up to the first lower-case end
            // tag. They reach the visitor as leaves and never enter the stack.
            if (tag == "style" || tag == "title" || tag == "script") {
                tags.leaf(t.e);
                const std::string end = "</" + tag + ">";
                const std::size_t e = s.find(end, i);
                if (e == std::string::npos) return fault("<" + tag + "> without its end");
                // A script may compare with "<"; what would end or escape it may not be there.
                if (tag == "style" && s.find('<', i) < e) return fault("markup in <style>");
                if (tag == "script" && s.find("<!--", i) < e) return fault("<!-- in <script>");
                i = e + end.size();
                continue;
            }
            if (tag == "svg") svg++;
            tags.open(t.e);
            stack.push_back(tag);
            hidden.push_back(hide);
            continue;
        }
        if (s[i] == '&') {
            std::string r;
            const std::size_t n = reference(s, i, &r);
            if (n == 0) return fault("a '&' that starts no reference");
            if (!hidden.back()) on_text(r);
            i += n;
            continue;
        }
        if (s[i] == '>' && strict) return fault("a raw '>' in text");
        // Searching from i + 1 takes at least one character, which matters for a '>' at i when not
        // strict. Text therefore arrives in pieces: "a&amp;b" makes three calls, "a", "&" and "b".
        const std::size_t e = std::min(s.find_first_of("<&>", i + 1), s.size());
        if (!hidden.back()) on_text(s.substr(i, e - i));
        i = e;
    }
    if (!stack.empty()) return "<" + stack.back() + "> not closed at the end";
    return {};
}

} // namespace

// The first of repeated attributes counts. A missing attribute and an empty one both give an empty
// string.
std::string Element::attr(const std::string& name) const {
    for (const auto& [n, v] : attrs)
        if (n == name) return v;
    return {};
}

// Compares whole blank-separated words, so class="added" does not have the class "add".
bool Element::has_class(const std::string& cls) const {
    std::istringstream in(attr("class"));
    std::string c;
    while (in >> c)
        if (c == cls) return true;
    return false;
}

std::string markup_fault(const std::string& html) {
    return walk(html, true, [](const std::string&) {});
}

namespace {

// An element as a tree puts it: its name (lower case), its depth and whether it is SVG.
struct Placed {
    std::string tag;
    std::size_t depth = 0;
    bool svg = false;
    bool operator==(const Placed&) const = default;
};

std::string describe(const Placed& p) {
    return "<" + p.tag + "> at depth " + std::to_string(p.depth) + (p.svg ? " as SVG" : " as HTML");
}

// The elements as the page writes them: inside an svg they are SVG, inside its foreignObject
// HTML again.
struct Written {
    std::vector<Placed> out;
    std::vector<bool> svg{false};
    void place(const Element& e) {
        const bool in_svg = e.tag == "svg" || svg.back();
        // The extra first entry of svg makes size() - 1 the number of open elements, which puts
        // the root at depth 0 as parsed does.
        out.push_back({e.tag, svg.size() - 1, in_svg});
    }
    void open(const Element& e) {
        place(e);
        // The foreignObject element is itself placed as SVG; from here its children are HTML. The
        // name is compared in lower case because read_tag lowered it.
        svg.push_back(out.back().svg && e.tag != "foreignobject");
    }
    void leaf(const Element& e) { place(e); }
    void close() { svg.pop_back(); }
};

// Lists an element before its children, in the order of their start tags, so that the list can be
// compared with Written::out index by index. Text and comments are passed over.
void parsed(const GumboNode* node, std::size_t depth, std::vector<Placed>& out) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return;
    const GumboElement& e = node->v.element;
    std::string tag;
    if (e.tag != GUMBO_TAG_UNKNOWN) {
        tag = gumbo_normalized_tagname(e.tag);
    } else {
        // Gumbo has no name for an unknown tag, so it is cut out of the source text. The call
        // trims this copy of the piece to the bare name, and assign copies it out of the page.
        GumboStringPiece piece = e.original_tag;
        gumbo_tag_from_original_text(&piece);
        tag.assign(piece.data, piece.length);
    }
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    out.push_back({tag, depth, e.tag_namespace == GUMBO_NAMESPACE_SVG});
    for (unsigned i = 0; i < e.children.length; i++)
        parsed(static_cast<const GumboNode*>(e.children.data[i]), depth + 1, out);
}

std::string utf8_fault(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The sequence length by its lead byte. Stray continuation bytes, C0 and C1, and F5
        // upwards get 0 and are refused.
        std::size_t n = c < 0x80                ? 1
                        : c >= 0xC2 && c < 0xE0 ? 2
                        : c >= 0xE0 && c < 0xF0 ? 3
                        : c >= 0xF0 && c < 0xF5 ? 4
                                                : 0;
        if (n == 0 || i + n > s.size()) return "invalid UTF-8 at offset " + std::to_string(i);
        // Keeps the payload bits of the lead byte: 0x7F >> n is 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        std::uint32_t cp = n == 1 ? c : c & (0x7Fu >> n);
        for (std::size_t k = 1; k < n; k++) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return "invalid UTF-8 at offset " + std::to_string(i);
            cp = cp << 6 | (d & 0x3Fu);
        }
        // The least code point for each length, indexed by n, refuses overlong forms: E0 80 80
        // decodes to 0, below 0x800.
        static const std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
            return "invalid UTF-8 at offset " + std::to_string(i);
        i += n;
    }
    return {};
}

} // namespace

// A parser repairs bad nesting silently, so the comparison shows where it had to. In
// "<html><head></head><body><p><div></div></p></body></html>" the div is written at depth 3, but
// it closes the p when parsed and lands at depth 2, which is reported as element 4. Elements the
// parser adds by itself, such as a missing head, differ in the same way.
std::string parse_fault(const std::string& html) {
    if (std::string f = utf8_fault(html); !f.empty()) return f;
    // Must pass before the second walk, whose record of depths is complete just for a page without
    // faults.
    if (std::string f = markup_fault(html); !f.empty()) return f;
    Written written;
    walk(
        html, true, [](const std::string&) {}, written);
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    std::vector<Placed> tree;
    parsed(output->root, 0, tree);
    // The tree can go now: parsed copied the names into strings of its own.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    const std::vector<Placed>& w = written.out;
    // Runs to the longer list, so that surplus elements on either side are reported against
    // "nothing".
    for (std::size_t i = 0; i < std::max(w.size(), tree.size()); i++) {
        if (i < w.size() && i < tree.size() && w[i] == tree[i]) continue;
        return "element " + std::to_string(i) + ": written " +
               (i < w.size() ? describe(w[i]) : std::string("nothing")) + ", parsed " +
               (i < tree.size() ? describe(tree[i]) : std::string("nothing"));
    }
    return {};
}

// Blanks are dropped because line breaks and indentation in the page carry no meaning for the
// comparison; a no-break space stays, as C2 A0. The walk's fault message is not passed on.
std::string document_text(const std::string& html) {
    std::string text;
    walk(html, false, [&](const std::string& t) {
        for (const char c : t)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') text += c;
    });
    return text;
}

// One text per element of the class, in the order of the start tags, empty when it holds none.
// Nested matches each collect: with class x on both, "<b>1<b>2</b></b>" gives "12" and "2". Text
// of class "add" is kept here, unlike in document_text.
std::vector<std::string> class_texts(const std::string& html, const std::string& cls) {
    std::vector<std::string> texts;
    std::vector<int> collecting; // per open element: the index of the text it collects, or -1
    int active = 0;
    struct Tags {
        const std::string& cls;
        std::vector<std::string>& texts;
        std::vector<int>& collecting;
        int& active;
        void open(const Element& e) {
            const bool c = e.has_class(cls);
            if (c) texts.emplace_back();
            // An index and not a pointer, since texts may move its strings when it grows.
            collecting.push_back(c ? static_cast<int>(texts.size()) - 1 : -1);
            if (c) active++;
        }
        void leaf(const Element&) {}
        void close() {
            if (collecting.back() >= 0) active--;
            collecting.pop_back();
        }
    } tags{cls, texts, collecting, active};
    walk(
        html, false,
        [&](const std::string& t) {
            if (active == 0) return;
            for (const int i : collecting) {
                if (i < 0) continue;
                for (const char c : t)
                    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') texts[i] += c;
            }
        },
        tags, true);
    return texts;
}

// Brings plain text to the form document_text gives, dropping the same four blanks. Characters
// that a page cannot carry, such as control characters and U+FFFE, become U+3013.
std::string comparable_text(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; // valid UTF-8 only
        // Keeps a sequence cut off at the end from being read past it.
        n = std::min(n, text.size() - i);
        std::uint32_t cp = c;
        if (n == 2) cp = (c & 0x1Fu) << 6 | (text[i + 1] & 0x3F);
        if (n == 3) cp = (c & 0x0Fu) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
        const bool space = cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r';
        const bool no_html = (cp < 0x20 && !space) || (cp >= 0x7F && cp < 0xA0) ||
                             (cp >= 0xFDD0 && cp <= 0xFDEF) || (n == 3 && (cp & 0xFFFE) == 0xFFFE);
        if (no_html) {
            out += "\xE3\x80\x93";
        } else if (!space) {
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

// Resolves a relative link as text, without looking at the disk; an empty result means it is no
// path below root. With root "/r" and dir "/r/a/b", "../c%20d" drops b and gives "/r/a/c d".
std::string link_target(const std::string& root, const std::string& dir, const std::string& href) {
    // Tested before decoding, so a name may still hold these characters when escaped: "a%3Fb"
    // becomes "a?b".
    if (href.empty() || href[0] == '/' || href.find_first_of(":?#") != std::string::npos) return {};
    std::string decoded;
    for (std::size_t i = 0; i < href.size(); i++) {
        if (href[i] != '%') {
            decoded += href[i];
            continue;
        }
        if (i + 2 >= href.size() || !std::isxdigit(static_cast<unsigned char>(href[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(href[i + 2])))
            return {};
        decoded += static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    // The segments of dir below root, then those of the link.
    if (dir.compare(0, root.size(), root) != 0) return {};
    std::vector<std::string> parts;
    std::istringstream below(dir.substr(root.size())), link(decoded);
    std::string part;
    while (std::getline(below, part, '/'))
        if (!part.empty()) parts.push_back(part);
    while (std::getline(link, part, '/')) {
        if (part == "..") {
            // A link that climbs above root is refused instead of being cut off at it.
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string path = root;
    for (const std::string& p : parts) path += "/" + p;
    return path;
}

// A flat scan without nesting, so it also works on fragments. Tags that read_tag faults are passed
// over, and a tag inside a comment or script is listed like the others.
std::vector<Element> elements(const std::string& html) {
    std::vector<Element> out;
    for (std::size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
        if (i + 1 < html.size() && (html[i + 1] == '/' || html[i + 1] == '!')) continue;
        Tag t = read_tag(html, i);
        if (t.fault.empty()) out.push_back(t.e);
    }
    return out;
}
