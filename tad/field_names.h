// The names of the fields of every segment and fusen the walker decodes: the short name the
// source view writes in a data row's name column (at most 15 bytes, no blanks, positions 19-33)
// and the words the listing shows for it. One table, so that both views name a field alike.
#pragma once

#include <cstddef>

namespace morvel::tad {

// Expands one X-macro table twice: first into a named FieldName constant per row, then into a
// compile-time check of each row's short name. Code refers to a field through its constant, such
// as field::fore_edge, so a misspelt field is a compile error rather than a wrong string in the
// output. Adding a field takes one new X(...) row, and the constant and its check both follow from
// it. Notes inside the table must be block comments: the backslashes join its lines before
// comments are removed, so a // would swallow all the rows after it.
struct FieldName {
    // Spelled exactly like the constant's identifier, because the macro below turns that
    // identifier into the string. Renaming a constant therefore also changes the source view's
    // text. Points at a string literal, so it lives as long as the program and nobody frees it.
    const char* name;  // source view: "fore_edge"
    // Free text, with no limit on length or blanks, as in "line-start margin". It may differ from
    // the short name: font_class shows "class", a keyword that could not be an identifier.
    const char* words; // listing: "fore-edge"
};

// clang-format off
#define MORVEL_TAD_FIELDS(X)                                                                       \
    /* information, blocks */                                                                      \
    X(word0,        "word 0")             X(word1,        "word 1")                                \
    X(version,      "version")            X(view,         "view")                                  \
    X(draw,         "draw")               X(hunit,        "horizontal units")                      \
    X(vunit,        "vertical units")     X(lang,         "language")                              \
    X(bgpat,        "background pattern") X(ratio,        "ratio")                                 \
    /* page layout */                                                                              \
    X(length,       "length")             X(width,        "width")                                 \
    X(top,          "top")                X(bottom,       "bottom")                                \
    X(gutter,       "gutter")             X(fore_edge,    "fore-edge")                             \
    X(left,         "left")               X(right,        "right")                                 \
    X(gap,          "gap")                X(rules,        "separator rules")                       \
    X(mask,         "mask")               X(number,       "number")                                \
    X(space,        "space")                                                                       \
    /* rulers */                                                                                   \
    X(pitch,        "pitch")              X(space_before, "space before")                          \
    X(space_after,  "space after")        X(line_start,   "line-start margin")                     \
    X(line_end,     "line-end margin")    X(indent,       "indent")                                \
    X(ntabs,        "tab count")          X(tab,          "tab stop")                              \
    X(line,         "line")               X(nfld,         "field count")                           \
    X(fld,          "fld")                X(margin,       "margin")                                \
    X(f_attr,       "f_attr")                                                                      \
    /* fonts, characters, decorations, variables, memos */                                        \
    X(font_class,   "class")              X(name,         "name")                                  \
    X(type,         "type")               X(size,         "size")                                  \
    X(height,       "height")             X(color,        "colour")                                \
    X(horizontal,   "horizontal")         X(vertical,     "vertical")                              \
    X(chars,        "characters")         X(text,         "text")                                  \
    X(extra,        "extra word")         X(variable,     "variable")                              \
    /* figure elements and definitions */                                                          \
    X(l_atr,        "line attributes")    X(l_pat,        "line pattern")                          \
    X(f_pat,        "fill pattern")       X(angle,        "angle")                                 \
    X(frame,        "frame")              X(h_radius,     "corner radius h")                       \
    X(v_radius,     "corner radius v")    X(start,        "start")                                 \
    X(end,          "end")                X(round,        "round")                                 \
    X(np,           "point count")        X(point,        "point")                                 \
    X(marker,       "marker")             X(sy,           "sy")                                    \
    X(nr,           "nr")                 X(bx,           "bx")                                    \
    X(nh,           "run count")          X(run,          "run")                                   \
    X(count,        "entries")            X(entry,        "entry")                                 \
    X(id,           "id")                 X(hsize,        "horizontal size")                       \
    X(vsize,        "vertical size")      X(row,          "row")                                   \
    X(ncol,         "foreground count")   X(fgcol,        "foreground")                            \
    X(bgcol,        "background")         X(ndash,        "dash count")                            \
    X(dash,         "dash length")        X(arrows,       "arrows")                                \
    X(dh,           "move h")             X(dv,           "move v")                                \
    X(rotation,     "rotate")             X(shear,        "shear")                                 \
    /* images, virtual objects, specified fusen */                                                 \
    X(slope,        "slope")                                \
    X(cinfo,        "channel")            X(extlen,       "extension bytes")                       \
    X(extoff,       "extension offset")   X(maskoff,      "mask offset")                           \
    X(compac,       "compression")        X(planes,       "planes")                                \
    X(pixbits,      "bits per pixel")     X(rowbytes,     "bytes per row")                         \
    X(bounds,       "bounds")             X(base_off,     "plane offset")                          \
    X(chsz,         "title size")         X(frcol,        "frame colour")                          \
    X(chcol,        "text colour")        X(tbcol,        "title bar colour")                      \
    X(pict,         "pict")               X(appl,         "application")                           \
    X(dlen,         "data length")                                                                 \
    /* a segment nested in an overlay body */                                                      \
    X(segment,      "segment")            X(seg_attr,     "attr")                                  \
    X(seg_subid,    "subid")          X(last_byte,    "last byte")
// clang-format on

namespace field {
// #id turns the identifier into its own string, so the row for h_radius becomes: inline constexpr
// FieldName h_radius{"h_radius", "corner radius h"}; inline lets many source files include the
// header and still share one object per field.
#define MORVEL_TAD_FIELD(id, words) inline constexpr FieldName id{#id, words};
// Expanded inside namespace field because identifiers such as left, end, line and text are common
// enough to clash with other names in morvel::tad. A row entered twice stops the build as a
// redefinition. No semicolon follows, since each expansion brings its own.
MORVEL_TAD_FIELDS(MORVEL_TAD_FIELD)
#undef MORVEL_TAD_FIELD
} // namespace field

// Every short name fits the name column.
consteval bool fits_name_column(const char* s) {
    // Counts bytes, not characters, which is the unit of the column's limit.
    std::size_t n = 0;
    // The terminator is tested before the body runs, so an empty string leaves n at 0. The first
    // blank ends the check at once, whatever the length.
    for (; s[n] != '\0'; n++)
        if (s[n] == ' ') return false;
    // Positions 19 to 33 inclusive are 33 - 19 + 1 = 15 bytes, so 15 still fits and 16 does not.
    // The longest name in the table, space_before, has 12. Zero is refused because an empty name
    // would leave the column blank.
    return n > 0 && n <= 15;
}
// words is accepted but not used: the macro needs both parameters to match the table's rows, while
// only the short name has to fit a column.
#define MORVEL_TAD_FIELD_FITS(id, words) static_assert(fits_name_column(#id));
// Walks the same rows as the constants, so no field can be added without being checked. An unfit
// name stops the build, and the assertions leave nothing in the program.
MORVEL_TAD_FIELDS(MORVEL_TAD_FIELD_FITS)
#undef MORVEL_TAD_FIELD_FITS

} // namespace morvel::tad
