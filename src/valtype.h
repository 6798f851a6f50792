// The value types of data rows: their names in the type column, codes and widths.
#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include "src/types.h"

namespace morvel {

struct ValueType {
    const char* column; // the type column exactly: the name filled up with blanks to 10 characters
    DBYTE code;
    int width; // bytes written
};

inline constexpr DBYTE kPointCode = 7;
inline constexpr DBYTE kRectCode = 8;
inline constexpr DBYTE kUnknownType = 99;

inline constexpr ValueType kValueTypes[] = {
    {"CHAR      ", 0, 1},  {"SBYTE     ", 1, 1},  {"BYTE      ", 2, 1},  {"DBYTE     ", 3, 2},
    {"UDBYTE    ", 4, 2},  {"QBYTE     ", 5, 4},  {"UQBYTE    ", 6, 4},  {"POINT     ", 7, 4},
    {"RECT      ", 8, 8},  {"COLORVAL  ", 9, 4},  {"UNITS     ", 10, 2}, {"CHSIZE    ", 11, 2},
    {"SCALE     ", 12, 2}, {"RATIO     ", 13, 2},
};

// get_type_code compares the column copy and its terminator with these names.
constexpr bool names_fill_the_column() {
    for (const ValueType& t : kValueTypes) {
        if (std::char_traits<char>::length(t.column) != 10) return false;
    }
    return true;
}
static_assert(names_fill_the_column());

// The codes are the rows' positions, so a code finds its row directly.
constexpr bool codes_are_positions() {
    for (int i = 0; i < static_cast<int>(std::size(kValueTypes)); i++) {
        if (kValueTypes[i].code != i) return false;
    }
    return true;
}
static_assert(codes_are_positions());

// decode_value reads a bracket list for these two rows.
static_assert(std::string_view(kValueTypes[kPointCode].column) == "POINT     ");
static_assert(std::string_view(kValueTypes[kRectCode].column) == "RECT      ");

// Bytes written for a type code; 0 for the unknown type.
constexpr int type_width(DBYTE code) {
    return code >= 0 && code < static_cast<DBYTE>(std::size(kValueTypes)) ? kValueTypes[code].width
                                                                          : 0;
}

} // namespace morvel
