// What the listing's pieces share: the context of the current segment, field formatting with
// units, and one function per item kind that lists its fields (list_text.cpp, list_figure.cpp).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "src/writer.h"
#include "tad/charset.h"
#include "tad/document.h"

namespace morvel::dump::listing {

struct Context {
    Writer& out;
    const tad::CodeMap& map;
    bool utf8;
    const tad::Segment& seg;
};

// printf-style text appended to s.
void appendf(std::string& s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The indent of a field line at a nesting depth, then s and a line end.
void line(const Context& c, const std::string& s);
// The start of an item's first line: its kind and, for fusen segments, the fusen word.
std::string heading(const Context& c);
// Bytes in hex, 16 to a line, labelled with their offset within the body.
void hex(const Context& c, const char* label, const unsigned char* p, std::size_t n,
         std::uint64_t at);

std::string rect(const tad::Rect& r);
std::string point(const tad::Point& p);
// Horizontal and vertical units: "-120 -120 (120 dpi)".
std::string units(tad::Units h, tad::Units v);
std::string scale(tad::Scale s);
std::string ratio(tad::Ratio r);
std::string color(tad::Color c);
// One code as the listing shows it: its character, a mnemonic in brackets, or its value.
void code_text(const Context& c, const tad::Plane& plane, std::uint16_t code, std::string& s);
// A TC string of a fusen (system script), its zero padding counted rather than shown.
std::string tc_string(const Context& c, const tad::Words& w);
// Points, eight to a line.
void point_lines(const Context& c, const char* what, const tad::Points& points);

// The fields of each item kind: each writes the item's lines, the first one starting with
// `first` (its heading).
#define MORVEL_LIST_FIELDS(T) void fields(const Context& c, const tad::T& item, std::string& first);
MORVEL_TAD_ITEMS(MORVEL_LIST_FIELDS)
#undef MORVEL_LIST_FIELDS

void list_item(const Context& c, const tad::Item& item);

} // namespace morvel::dump::listing
