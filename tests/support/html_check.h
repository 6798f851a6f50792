// Reading back the HTML the page view writes, or a browser's serialisation of its DOM, for the
// tests and the fuzzer: whether it is well formed, and its document text.
#pragma once

#include <string>
#include <vector>

// Empty when html is well formed as the view writes it, else the first fault and its offset:
// every element closed in order (void elements excepted, "/>" only inside svg), every "<" the
// start of a tag, every "&" the start of a character reference, no raw ">" in text, attribute
// values quoted and escaped, style and title holding no markup, a script no "<!--".
std::string markup_fault(const std::string& html);

// Empty when an HTML5 parser (gumbo) builds from html exactly the tree it writes: each element
// at its depth, in SVG where it stands in an svg outside a foreignObject and in HTML elsewhere,
// and html is valid UTF-8 and passes markup_fault; else the first difference.
std::string parse_fault(const std::string& html);

// The text of the body with the elements of class "add" (and head, style, title, script) left
// out, character references decoded, and ASCII white space removed.
std::string document_text(const std::string& html);

// The text view's output made comparable with document_text: white space removed, and the
// characters HTML cannot carry (C0 and C1 controls, DEL, noncharacters) as the page shows
// them, 〓.
std::string comparable_text(const std::string& text);

struct Element {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attrs; // values decoded
    std::string attr(const std::string& name) const;
    bool has_class(const std::string& cls) const;
};
// The text of each element of class cls (its additions included), in document order, with
// ASCII white space removed.
std::vector<std::string> class_texts(const std::string& html, const std::string& cls);

// The file a relative link leads to from a page in folder dir: its %XX escapes decoded, its
// "." and ".." segments resolved. Empty for a link that is absolute, has a scheme, a query or
// a fragment, holds a malformed escape, or leads above dir's root (the folder root).
std::string link_target(const std::string& root, const std::string& dir, const std::string& href);

// Every start tag of html, in order.
std::vector<Element> elements(const std::string& html);
