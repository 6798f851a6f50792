// The listing names every segment kind and fusen sub-ID of the format note's tables and shows
// its fields by name, with units; unknown or malformed bodies as bytes with a reason.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/segsym.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/kinds.h"
#include "tad/views.h"
#include "tests/support/expect.h"

using namespace morvel;

namespace {

// Runs one TAD byte string through the whole dump path (memory input, walk, listing writer) and
// returns the listing's bytes, so the tests compare what a user would see and not an inner
// structure. With utf8 false the characters come out as Shift_JIS bytes, so such a result must be
// compared with byte escapes. The default limit of 0 means "leave the walker's own limit alone",
// not "decode nothing".
std::string listing_of(const std::string& tad, bool utf8 = true, std::size_t limit = 0) {
    StringOutput out;
    Writer w(out);
    MemoryInput in(tad);
    tad::WalkOptions walk;
    // Set only for a positive limit, so the ordinary cases run with the body_limit that
    // WalkOptions starts with. A test that wants a body treated as too large to decode at once
    // passes a small limit and needs no huge input.
    if (limit > 0) walk.body_limit = limit;
    dump::list(in, dump::Options{utf8, tad::Charset::jis}, w, walk);
    // The flush has to come before out.bytes is read: the listing goes through the Writer, and the
    // string is complete only once the Writer has handed on all that it holds.
    w.flush();
    return out.bytes;
}

// The lines below the segment's own line.
std::string fields_of(const std::string& tad) {
    // A listing opens with the "offset    item" heading, then gives the segment's own line with
    // its identifier and size. Both are cut off here, so that the cases state only the decoded
    // fields. NestedItemsAreIndentedUnderTheirParent compares a complete listing and so covers
    // these two lines.
    const std::string all = listing_of(tad);
    // Finds the second newline by searching from just after the first. If the listing has fewer
    // than two, the search ends in npos, and npos + 1 wraps to 0 in the line below. The whole
    // listing is then returned instead of substr throwing, and the failed comparison shows all
    // that was printed.
    const std::size_t second = all.find('\n', all.find('\n') + 1);
    return all.substr(second + 1);
}

} // namespace

// Each case is a single segment built by segment(): the low byte of the identifier, the 16-bit
// words of the body and, for a fusen, its attribute and sub-ID. These two come first in the body,
// attribute before sub-ID, and the words follow with the low byte first. The body dumps in the
// expected texts show this: attribute 0x81, sub-ID 0x02 and first word 0x0304 give "81 02 04 03".
// They also count in the size, so a fusen without any words is still 2 bytes long.
TEST(TadListing, EveryKindWithItsFields) {
    // The values are picked to expose bit order and sign. The overlay mask 0xA001 has bits 15, 13
    // and 0 set and must list overlays 0, 2 and 15, because overlay 0 is the top bit. The mask row
    // 0x9000 likewise draws "#..#" from the left. The unit 0xFF88 is -120 as a signed word and
    // reads as 120 dpi, while a positive 40 reads as dots per cm. The page number attribute 0xFF
    // is a step of -1, and a margin of 0xFFFF is "kept".
    struct Case {
        // Only a label for the failure message. Many rows differ in little but one word, and the
        // compared texts alone would not tell which row failed.
        const char* what;
        // Some bodies are cut short on purpose. "tabs short" declares 3 stops but holds one: the
        // fusen word and six fixed words are 14 bytes, three stops bring the need to 20, and 16
        // are there. "polygon short" declares 5 points: 12 bytes before them plus 5 times 4 make
        // 32, against 16 present. Both must give the reason and a dump of the bytes, with no
        // partly decoded fields. If a body changes, the sizes in its expected text have to be
        // worked out again.
        std::string tad;
        // The exact text, with the ten-space indent and the final newline, since the comparison is
        // for equality. Scaled values are traced in full: the font size 0x40C8 has 1 in its top
        // two bits and 200 below them, and 200/20 gives 10.00 mm, while 0x8300 has selector 2 and
        // 768, hence 38.4 coordinate units. A size or spacing word with the top bit set is a plain
        // count, so 0x8010 is 16 units, and without it a ratio of its two bytes, so 0x0102 is 1/2.
        std::string lines;
    } cases[] = {
        {"info", segment(0xE0, {0x0000, 0x0002, 0x0122}),
         "          information: word 0 0x0000, word 1 0x0002, version 0x0122 (words 0 and 1: "
         "meaning not settled)\n"},
        {"text",
         segment(0xE1, {0x0000, 0x0000, 0x0000, 0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0xFF88,
                        0x0028, 0x0021, 0x0003}),
         "          text block: view {0,0,0,0}, draw {1,2,3,4}, units -120 40 (120 dpi, 40 dots "
         "per cm), language 0x0021, background pattern 3\n"},
        {"fig",
         segment(0xE3, {0x0000, 0x005E, 0x0112, 0x0074, 0x0000, 0x005E, 0x0112, 0x0074, 0xFF88,
                        0xFF88, 0x0001, 0x0000}),
         "          figure block: view {0,94,274,116}, draw {0,94,274,116}, units -120 -120 (120 "
         "dpi), ratio 1 (meaning not settled)\n"},
        {"paper spread right",
         segment(0xA0, {0x07C0, 0x057B, 0x005E, 0x0076, 0x006C, 0x0055}, 0x03, 0x00),
         "          paper (attr 0x03, subid 0x00): spread, binding right, length 1984, width 1403, "
         "top 94, bottom 118, gutter 108, fore-edge 85 (coordinate units)\n"},
        {"margins keep", segment(0xA0, {0x005E, 0xFFFF, 0x006C, 0x0055}, 0x00, 0x01),
         "          margins (attr 0x00, subid 0x01): top 94, bottom kept, gutter 108, fore-edge 85 "
         "(coordinate units)\n"},
        {"columns", segment(0xA0, {0x0018, 0x1234}, 0x82, 0x02),
         "          columns (attr 0x82, subid 0x02): 2 columns, K 1, gap 24 (coordinate units), "
         "separator rules 0x1234\n"},
        {"ovl even", segment(0xA0, {}, 0x25, 0x03),
         "          overlay definition (attr 0x25, subid 0x03): overlay 5, on even pages only, its "
         "stream of 0 bytes below\n"},
        {"ovl select", segment(0xA0, {0xA001}, 0x00, 0x04),
         "          overlay selection (attr 0x00, subid 0x04): mask 0xA001, overlays 0 2 15\n"},
        {"frame", segment(0xA0, {0x0001, 0x0002, 0x0003, 0x0004}, 0xE6, 0x05),
         "          frame opening (attr 0xe6, subid 0x05): A 1, P 1, K 1, H 1, V 2, top 1, left 2, "
         "bottom 3, right 4 (coordinate units)\n"},
        {"pagenum", segment(0xA0, {0x0007}, 0xFF, 0x06),
         "          page number (attr 0xff, subid 0x06): number 7, step -1\n"},
        {"condbreak", segment(0xA0, {0x8030}, 0x02, 0x07),
         "          conditional page break (attr 0x02, subid 0x07): break if the space left is at "
         "most 48 coordinate units\n"},
        {"condbreak even", segment(0xA0, {}, 0x00, 0x07),
         "          conditional page break (attr 0x00, subid 0x07): break if the page count is "
         "even\n"},
        {"fill line", segment(0xA0, {}, 0x00, 0x08),
         "          fill line (attr 0x00, subid 0x08)\n"},
        {"tpage reserved", segment(0xA0, {}, 0x00, 0x09),
         "          fusen attr 0x00, subid 0x09: not decoded: sub-ID 0x09 of TS_TPAGE is not "
         "described (2 bytes)\n"
         "          body 00000000  00 09\n"},
        {"linespacing", segment(0xA1, {0x0104}, 0x81, 0x00),
         "          line spacing (attr 0x81, subid 0x00): pitch 1/4 of the character size, D 1, G "
         "1\n"},
        {"linespacing B0", segment(0xA1, {0x0300}, 0x00, 0x00),
         "          line spacing (attr 0x00, subid 0x00): pitch 3/0 of the character size (B = 0: "
         "meaning not settled), D 0, G 0\n"},
        {"align", segment(0xA1, {}, 0x04, 0x01),
         "          alignment (attr 0x04, subid 0x01): distribute\n"},
        {"align reserved", segment(0xA1, {}, 0x07, 0x01),
         "          alignment (attr 0x07, subid 0x01): reserved (7)\n"},
        {"tabs",
         segment(0xA1, {0x0304, 0x8010, 0x000A, 0x0014, 0x001E, 0x0003, 0x0048, 0x0090, 0xFFF0},
                 0x81, 0x02),
         "          tab format (attr 0x81, subid 0x02): relative, page binding 1, space before 3/4 "
         "of the character size, space after 16 coordinate units, line-start margin 10, line-end "
         "margin 20, indent 30 (coordinate units)\n"
         "          tab stops (3): 72 144 -16\n"},
        {"tabs short",
         segment(0xA1, {0x0304, 0x8010, 0x000A, 0x0014, 0x001E, 0x0003, 0x0048}, 0x81, 0x02),
         "          tab format (attr 0x81, subid 0x02): malformed: needs 20 bytes, has 16 (16 "
         "bytes)\n"
         "          body 00000000  81 02 04 03 10 80 0a 00 14 00 1e 00 03 00 48 00\n"},
        {"field",
         segment(0xA1, {0x8000, 0x0102, 0x0005, 0x0001, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005},
                 0x00, 0x03),
         "          field format (attr 0x00, subid 0x03): absolute, page binding 0, space before 0 "
         "coordinate units, space after 1/2 of the character size, line 5, 1 field\n"
         "          field 0: fld 1, left 2, right 3, margin 4, f_attr 5\n"},
        {"direction", segment(0xA1, {}, 0x02, 0x04),
         "          text direction (attr 0x02, subid 0x04): top to bottom\n"},
        {"linestart", segment(0xA1, {}, 0x00, 0x05),
         "          line-start move (attr 0x00, subid 0x05)\n"},
        {"fontname", segment(0xA2, {0xC000, 0x4C40, 0x342A, 0x0000, 0x0000}, 0x00, 0x00),
         "          font name (attr 0x00, subid 0x00): class 0xC000, name \"明勘 (+2 zero "
         "words)\"\n"},
        {"fonttype", segment(0xA2, {0xC24D}, 0x00, 0x01),
         "          font type (attr 0x00, subid 0x01): 0xC24D: proportional, vertical, weight "
         "extra-thin, width expanded 1.5, slant horizontal weak, outline hollow\n"},
        {"fontsize mm", segment(0xA2, {0x40C8}, 0x00, 0x02),
         "          font size (attr 0x00, subid 0x02): 0x40C8: unit selector 1, value 200, 200/20 "
         "= 10.00 mm = 28.34 points\n"},
        {"fontsize units", segment(0xA2, {0x8300}, 0x00, 0x02),
         "          font size (attr 0x00, subid 0x02): 0x8300: unit selector 2, value 768, 768/20 "
         "= 38.4 coordinate units\n"},
        {"fontsize 0", segment(0xA2, {0x0010}, 0x00, 0x02),
         "          font size (attr 0x00, subid 0x02): 0x0010: unit selector 0, value 16 (selector "
         "not described)\n"},
        {"fontscale", segment(0xA2, {0x0102, 0x0300}, 0x00, 0x03),
         "          font scale (attr 0x00, subid 0x03): height 1/2, width 3/0 (B = 0 means 1)\n"},
        {"cspacing", segment(0xA2, {0x0108}, 0xC1, 0x04),
         "          character spacing (attr 0xc1, subid 0x04): vertical, gap between characters, "
         "kerning yes, pitch 1/8 of the character size\n"},
        {"tfont 5", segment(0xA2, {0x0001}, 0x00, 0x05),
         "          fusen attr 0x00, subid 0x05: not decoded: sub-ID 0x05 of TS_TFONT is not "
         "described (4 bytes)\n"
         "          body 00000000  00 05 01 00\n"},
        {"fontcolor idx", segment(0xA2, {0x0004, 0x0000}, 0x00, 0x06),
         "          font colour (attr 0x00, subid 0x06): map index 4 (system #ff0000)\n"},
        {"fontcolor mode3", segment(0xA2, {0x0001, 0xB000}, 0x00, 0x06),
         "          font colour (attr 0x00, subid 0x06): 0xb0000001 (mode 3: not described) "
         "transparent\n"},
        {"baseline", segment(0xA2, {0x8005, 0x0102}, 0x00, 0x07),
         "          baseline move (attr 0x00, subid 0x07): horizontal 5 coordinate units, vertical "
         "1/2 of the character size\n"},
        {"fixspace", segment(0xA3, {0x8010}, 0x00, 0x00),
         "          fixed-width space (attr 0x00, subid 0x00): width 16 coordinate units\n"},
        {"fillchar", segment(0xA3, {0x2126, 0x2126}, 0x00, 0x01),
         "          fill character (attr 0x00, subid 0x01): \"・・\"\n"},
        {"tchar 2", segment(0xA3, {}, 0x00, 0x02),
         "          fusen attr 0x00, subid 0x02: not decoded: sub-ID 0x02 of TS_TCHAR is not "
         "described (2 bytes)\n"
         "          body 00000000  00 02\n"},
        {"lig s", segment(0xA4, {}, 0x00, 0x00),
         "          ligature start (attr 0x00, subid 0x00)\n"},
        {"lig e", segment(0xA4, {}, 0x00, 0x01),
         "          ligature end (attr 0x00, subid 0x01)\n"},
        {"wari s", segment(0xA4, {0x0102}, 0x03, 0x02),
         "          warichu start (attr 0x03, subid 0x02): kind 3, width 1/2 of the character "
         "size\n"},
        {"wari e", segment(0xA4, {}, 0x00, 0x03),
         "          warichu end (attr 0x00, subid 0x03)\n"},
        {"sub s", segment(0xA4, {}, 0x0C, 0x04),
         "          sub/superscript start (attr 0x0c, subid 0x04): subscript, per character, "
         "after\n"},
        {"sup s", segment(0xA4, {0x0102}, 0x81, 0x04),
         "          sub/superscript start (attr 0x81, subid 0x04): superscript, per string, "
         "before, extra word 0x0102 (role not settled)\n"},
        {"ruby below", segment(0xA4, {0x2422}, 0x01, 0x06),
         "          ruby start (attr 0x01, subid 0x06): below (left), text \"あ\"\n"},
        {"kinsoku hang", segment(0xA4, {0x2122, 0x2123}, 0x02, 0x08),
         "          kinsoku, not at line start (attr 0x02, subid 0x08): single, method hang into "
         "the line\n"
         "          characters: 、。\n"},
        {"tattr fixed", segment(0xA4, {0x0102}, 0x00, 0x0A),
         "          fixed-width space (attr 0x00, subid 0x0a): width 1/2 of the character size\n"},
        {"overline double dashed", segment(0xA5, {0x9900, 0x10FF}, 0xF1, 0x02),
         "          overline start (attr 0xf1, subid 0x02): double, 50 %, width thick, dashed, "
         "colour #ff9900\n"},
        {"strike", segment(0xA5, {}, 0x36, 0x04),
         "          strike-through start (attr 0x36, subid 0x04): single, full, width thick, wavy, "
         "colour of the text\n"},
        {"box", segment(0xA5, {}, 0x27, 0x06),
         "          box start (attr 0x27, subid 0x06): single, full, width medium, style not "
         "described (7), colour of the text\n"},
        {"dots above", segment(0xA5, {}, 0x03, 0x08),
         "          emphasis dots above start (attr 0x03, subid 0x08): kind 3, colour of the "
         "text\n"},
        {"dots below", segment(0xA5, {}, 0x01, 0x0A),
         "          emphasis dots below start (attr 0x01, subid 0x0a): kind 1, colour of the "
         "text\n"},
        {"inverse", segment(0xA5, {}, 0x80, 0x0C),
         "          inverse start (attr 0x80, subid 0x0c): area with line gap, colour of the "
         "text\n"},
        {"mesh", segment(0xA5, {}, 0xF2, 0x0E),
         "          mesh start (attr 0xf2, subid 0x0e): area with line gap, coarse, density 3, "
         "pattern horizontal, colour of the text\n"},
        {"bg", segment(0xA5, {}, 0x00, 0x10),
         "          background start (attr 0x00, subid 0x10): area text, colour of the text\n"},
        {"noprint", segment(0xA5, {}, 0x00, 0x12),
         "          no-print start (attr 0x00, subid 0x12): attr 0x00, colour of the text\n"},
        {"noprint end", segment(0xA5, {}, 0x00, 0x13),
         "          no-print end (attr 0x00, subid 0x13)\n"},
        {"tvar user", segment(0xAD, {0x03E7}, 0x00, 0x00),
         "          variable reference (attr 0x00, subid 0x00): 999 (user variable)\n"},
        {"tmemo", segment(0xAE, {0x2422, 0x2424}, 0x00, 0x00),
         "          text memo (attr 0x00, subid 0x00): \"あい\"\n"},
        {"rrect",
         segment(0xB0,
                 {0x0001, 0x0002, 0x0003, 0x002D, 0x0005, 0x0006, 0x0000, 0x0000, 0x000A, 0x000A},
                 0x00, 0x01),
         "          rounded rectangle (attr 0x00, subid 0x01): {0,0,10,10}, corner radii 5 6, line "
         "width 1, type solid, line pattern 2, fill pattern 3, angle 45\n"},
        {"ellipse",
         segment(0xB0, {0x0500, 0x0000, 0x0000, 0x0000, 0xFFFB, 0xFFFB, 0x0005, 0x0005}, 0x00,
                 0x02),
         "          ellipse (attr 0x00, subid 0x02): in {-5,-5,5,5}, line width 0, type long dash, "
         "line pattern 0, not filled, angle 0\n"},
        {"arc",
         segment(0xB0,
                 {0x0001, 0x0001, 0x0000, 0x0000, 0x0000, 0x0000, 0x000A, 0x000A, 0x000A, 0x0005,
                  0x0005, 0x0000},
                 0x00, 0x03),
         "          arc (attr 0x00, subid 0x03): in {0,0,10,10} from (10,5) to (5,0), line width "
         "1, type solid, line pattern 1, not filled, angle 0\n"},
        {"chord",
         segment(0xB0,
                 {0x0001, 0x0001, 0x0002, 0x0000, 0x0000, 0x0000, 0x000A, 0x000A, 0x000A, 0x0005,
                  0x0005, 0x0000},
                 0x00, 0x04),
         "          chord (attr 0x00, subid 0x04): in {0,0,10,10} from (10,5) to (5,0), line width "
         "1, type solid, line pattern 1, fill pattern 2, angle 0\n"},
        {"earc",
         segment(0xB0,
                 {0x0001, 0x0001, 0x001E, 0x0000, 0x0000, 0x000A, 0x000A, 0x000A, 0x0005, 0x0005,
                  0x0000},
                 0x00, 0x07),
         "          elliptical arc (attr 0x00, subid 0x07): in {0,0,10,10} from (10,5) to (5,0), "
         "line width 1, type solid, line pattern 1, angle 30\n"},
        {"polyline",
         segment(0xB0, {0x0001, 0x0001, 0x0000, 0x0002, 0x0001, 0x0002, 0x0003, 0x0004}, 0x00,
                 0x08),
         "          polyline (attr 0x00, subid 0x08): 2 points, line width 1, type solid, line "
         "pattern 1, round 0\n"
         "          points: (1,2) (3,4)\n"},
        {"curve",
         segment(0xB0, {0x0001, 0x0001, 0x0000, 0x0001, 0x0002, 0x0001, 0x0002, 0x0003, 0x0004},
                 0x03, 0x09),
         "          curve (attr 0x03, subid 0x09): mode 3, B-spline (type 1), 2 points, line width "
         "1, type solid, line pattern 1, not filled\n"
         "          points: (1,2) (3,4)\n"},
        {"marker", segment(0xB0, {0x0002, 0x0001, 0x0007, 0x0008}, 0x01, 0x0A),
         "          marker (attr 0x01, subid 0x0a): mode 1, marker 2, 1 point\n"
         "          points: (7,8)\n"},
        {"free",
         segment(0xB0, {0x0001, 0x0002, 0x0003, 0x0004, 0x0002, 0x0009, 0x000A}, 0x00, 0x0B),
         "          free figure (attr 0x00, subid 0x0b): mode 0, fill pattern 1, sy 2, nr 3, bx 4 "
         "(meaning not settled)\n"
         "          runs (2): 9 10\n"},
        {"polygon short",
         segment(0xB0, {0x0001, 0x0001, 0x0000, 0x0000, 0x0005, 0x0001, 0x0002}, 0x00, 0x05),
         "          polygon (attr 0x00, subid 0x05): malformed: needs 32 bytes, has 16 (16 bytes)\n"
         "          body 00000000  00 05 01 00 01 00 00 00 00 00 05 00 01 00 02 00\n"},
        {"cmap", segment(0xB1, {0x0002, 0x0000, 0x10FF, 0x0000, 0x8000}, 0x00, 0x00),
         "          colour map (attr 0x00, subid 0x00): 2 entries\n"
         "          entry 0: #ff0000\n"
         "          entry 1: map index 0 (system #ffffff) transparent\n"},
        {"mask", segment(0xB1, {0x0008, 0x0004, 0x0002, 0x9000, 0x6000}, 0x01, 0x01),
         "          mask (attr 0x01, subid 0x01): id 8, type 1, 4 x 2\n"
         "          |#..#|\n"
         "          |.##.|\n"},
        {"linetype", segment(0xB1, {0x0006, 0x0002, 0x0004, 0x0002}, 0x00, 0x03),
         "          line type (attr 0x00, subid 0x03): type 6\n"
         "          dash lengths (2): 4 2\n"},
        {"markerdef", segment(0xB1, {0x0001, 0x0008, 0x00FF, 0x1000, 0x0007}, 0x02, 0x04),
         "          marker definition (attr 0x02, subid 0x04): id 1, type 2, size 8, colour "
         "#0000ff, mask 7\n"},
        {"grp s", segment(0xB2, {0x0005}, 0x00, 0x00),
         "          group start (attr 0x00, subid 0x00): id 5\n"},
        {"grp e", segment(0xB2, {}, 0x00, 0x01), "          group end (attr 0x00, subid 0x01)\n"},
        {"fmac", segment(0xB3, {0x0001, 0x0002}, 0x00, 0x00),
         "          macro (attr 0x00, subid 0x00): not decoded: no layout is described for it (6 "
         "bytes)\n"
         "          body 00000000  00 00 01 00 02 00\n"},
        {"transform move", segment(0xB4, {0xFFFF, 0x0002}, 0x00, 0x01),
         "          transform (attr 0x00, subid 0x01): move -1 2 (for the next element)\n"},
        {"fpage paper", segment(0xB5, {0x057B, 0x03E0, 0x005E, 0x005E, 0x002F, 0x002F}, 0x00, 0x00),
         "          figure paper (attr 0x00, subid 0x00): single pages, binding left, length 1403, "
         "width 992, top 94, bottom 94, gutter 47, fore-edge 47 (coordinate units)\n"},
        {"fpage 2", segment(0xB5, {}, 0x00, 0x02),
         "          fusen attr 0x00, subid 0x02: not decoded: sub-ID 0x02 of TS_FPAGE is not "
         "described (2 bytes)\n"
         "          body 00000000  00 02\n"},
        {"fmemo", segment(0xBE, {0x2422}, 0x00, 0x00),
         "          figure memo (attr 0x00, subid 0x00): \"あ\"\n"},
        {"fappl", segment(0xBF, {0x8000, 0x0000, 0x8000}, 0x00, 0x00),
         "          figure application fusen (attr 0x00, subid 0x00): not decoded: "
         "application-private data (8 bytes)\n"
         "          body 00000000  00 00 00 80 00 00 00 80\n"},
        {"ffusen", segment(0xE8, {0x0001}),
         "          function fusen: not decoded: no layout is described for it (2 bytes)\n"
         "          body 00000000  01 00\n"},
        {"sfusen", segment(0xE9, {0x0001}),
         "          setting fusen: not decoded: no layout is described for it (2 bytes)\n"
         "          body 00000000  01 00\n"},
        {"dfusen plain",
         segment(0xE7, {0x0000, 0x0000, 0x000A, 0x000A, 0x0018, 0x0000, 0x1000, 0x9900, 0x10FF,
                        0x0000, 0x1000, 0x000A, 0x8000, 0x0001, 0x8000, 0x2422, 0x0000, 0x0000,
                        0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
                        0x0000, 0x0000, 0x0000, 0x0000, 0x0002, 0x0000, 0x7A7A}),
         "          specified fusen: frame {0,0,10,10}, title size 24, pict 10, application 0x8000 "
         "0x0001 0x8000\n"
         "          colours: frame #000000, text #ff9900, title bar #000000\n"
         "          name \"あ (+15 zero words)\"\n"
         "          data: 2 bytes declared, 2 present\n"
         "          data 00000042  7a 7a\n"},
        {"reserved id", segment(0xC0, {0x6261}),
         "          raw: not decoded: identifier 0xFFC0 is not described (2 bytes)\n"
         "          body 00000000  61 62\n"},
        {"text end", segment(0xE2, {}), "          end of text block\n"},
        {"figure end", segment(0xE4, {}), "          end of figure block\n"},
        {"rect",
         segment(0xB0, {0x0001, 0x0001, 0x0001, 0x0000, 0x000A, 0x000A, 0x0032, 0x0032}, 0x00,
                 0x00),
         "          rectangle (attr 0x00, subid 0x00): {10,10,50,50}, line width 1, type solid, "
         "line pattern 1, fill pattern 1, angle 0\n"},
        {"polygon",
         segment(0xB0,
                 {0x0102, 0x0001, 0x0000, 0x0002, 0x0003, 0x0000, 0x0000, 0x000A, 0x0000, 0x0005,
                  0x0005},
                 0x00, 0x05),
         "          polygon (attr 0x00, subid 0x05): 3 points, line width 2, type dashed, line "
         "pattern 1, not filled, round 2\n"
         "          points: (0,0) (10,0) (5,5)\n"},
        {"line",
         segment(0xB0, {0x0001, 0x0001, 0x0000, 0x0000, 0x000A, 0x000A, 0x0014, 0x0000}, 0x00,
                 0x06),
         "          line (attr 0x00, subid 0x06): 3 points, line width 1, type solid, line pattern "
         "1\n"
         "          points: (0,0) (10,10) (20,0)\n"},
        {"cpattern",
         segment(0xB1, {0x0001, 0x0010, 0x0010, 0x0001, 0x0000, 0x1000, 0x0000, 0x8000, 0x0007},
                 0x00, 0x02),
         "          colour pattern (attr 0x00, subid 0x02): id 1, 16 x 16, background map index 0 "
         "(system #ffffff) transparent, 1 foreground\n"
         "          foreground 0: #000000 through mask 7\n"},
        {"arrows", segment(0xB4, {0x0002}, 0x00, 0x00),
         "          arrows (attr 0x00, subid 0x00): 0x0002: at the start no, at the end yes (for "
         "the next element)\n"},
        {"transform full", segment(0xB4, {0x0005, 0x0006, 0x001E, 0x000F}, 0x00, 0x01),
         "          transform (attr 0x00, subid 0x01): move 5 6, rotate 30 degrees, shear 15 "
         "degrees (for the next element)\n"},
        {"tappl", segment(0xAF, {0x8000, 0x0003, 0x8000}, 0x00, 0x02),
         "          text application fusen (attr 0x00, subid 0x02): not decoded: "
         "application-private data (8 bytes)\n"
         "          body 00000000  00 02 00 80 03 00 00 80\n"},
        {"fpage margins", segment(0xB5, {0x005E, 0x005E, 0x002F, 0x002F}, 0x00, 0x01),
         "          figure margins (attr 0x00, subid 0x01): top 94, bottom 94, gutter 47, "
         "fore-edge 47 (coordinate units)\n"},
        {"fpage overlay", segment(0xB5, {}, 0x10, 0x03),
         "          figure overlay definition (attr 0x10, subid 0x03): overlay 0, on odd pages "
         "only, its stream of 0 bytes below\n"},
        {"fpage select", segment(0xB5, {0x0000}, 0x00, 0x04),
         "          figure overlay selection (attr 0x00, subid 0x04): mask 0x0000, overlays "
         "none\n"},
        {"fpage number", segment(0xB5, {0x0001}, 0x01, 0x06),
         "          figure page number (attr 0x01, subid 0x06): number 1, step 1\n"},
        {"image rgb565",
         segment(0xE5,
                 {0x0000, 0x0000, 0x0002, 0x0002, 0x0000, 0x0000, 0x0002, 0x0002, 0xFF88, 0xFF88,
                  0x0000, 0x0001, 0x0B05, 0x0506, 0x0005, 0x0000, 0x0008, 0x0000, 0x0048, 0x0000,
                  0x0000, 0x0000, 0x0000, 0x0001, 0x1010, 0x0004, 0x0000, 0x0000, 0x0002, 0x0002,
                  0x0040, 0x0000, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x0004, 0xFFFF, 0x10FF}),
         "          image: 2 x 2 pixels, view {0,0,2,2}, draw {0,0,2,2}, units -120 -120 (120 "
         "dpi), slope 0\n"
         "          pixels: RGB, 16 of 16 stored bits, 1 plane, 4 bytes per row, compression 0\n"
         "          channels (bit position:width): 11:5 5:6 0:5 0:0, bounds {0,0,2,2}\n"
         "          offsets: planes 64, mask 0, extensions 8 bytes at 72, background #ffffff\n"},
        {"image outside",
         segment(0xE5, {0x0000, 0x0000, 0x0002, 0x0002, 0x0000, 0x0000, 0x0002, 0x0002, 0xFF88,
                        0xFF88, 0x0000, 0x0001, 0x0B05, 0x0506, 0x0005, 0x0000, 0x0000, 0x0000,
                        0x0000, 0x0000, 0x0004, 0x0000, 0x0000, 0x0001, 0x1010, 0x0004, 0x0000,
                        0x0000, 0x0002, 0x0009, 0x0040, 0x0000, 0xF800, 0x07E0, 0x001F, 0xFFFF}),
         "          image: 2 x 9 pixels, view {0,0,2,2}, draw {0,0,2,2}, units -120 -120 (120 "
         "dpi), slope 0\n"
         "          pixels: RGB, 16 of 16 stored bits, 1 plane, 4 bytes per row, compression 0\n"
         "          channels (bit position:width): 11:5 5:6 0:5 0:0, bounds {0,0,2,9}\n"
         "          offsets: planes 64, mask 4, extensions 0 bytes at 0\n"
         "          pixels not decoded: pixels outside the segment\n"},
        {"vobj",
         segment(0xE6, {0x0000, 0x0000, 0x0064, 0x0014, 0x0028, 0x0018, 0x0000, 0x1000, 0x0000,
                        0x1000, 0x9900, 0x10FF, 0xFFFF, 0x10FF, 0x0004, 0x0001, 0x0002}),
         "          virtual object: link 0, frame {0,0,100,20}, opened height 40, title size 24\n"
         "          colours: frame #000000, text #000000, title bar #ff9900, background #ffffff\n"
         "          application data, 4 bytes\n"
         "          data 0000001e  01 00 02 00\n"},
    };
    // EXPECT and not ASSERT, so one wrong kind does not hide the rows after it. Among them, "image
    // outside" keeps its header fields although the pixels cannot be decoded: nine rows of 4 bytes
    // from offset 64 would end at byte 100, and the body has 72. The "line" row has no count word,
    // so its 3 points follow from the length: 18 bytes less 6 for the fusen word, line style and
    // pattern leave 12, at 4 bytes a point.
    for (const Case& c : cases) EXPECT_EQ(fields_of(c.tad), c.lines) << c.what;
}

// Every segment kind and fusen sub-ID that the format note describes, written out here from the
// note (not from the reader's table), with the name the listing gives it: each is named so,
// and the reader's table has no kind that the note does not describe.
TEST(TadListing, NamesEveryKindOfTheFormatNote) {
    // Negative, as is kAnySub, so that neither marker can be mistaken for a sub-ID, which is a
    // byte from 0x00 to 0xFF. The value is never passed to segment(): the loop tests for both
    // markers before it converts sub to unsigned.
    constexpr int kNoFusen = -1; // the body has no fusen word
    // Used for kinds whose name does not depend on the sub-ID. Such a kind takes one row in the
    // table below and so counts once in the comparison of sizes at the end.
    constexpr int kAnySub = -2;  // one name for every sub-ID
    // One row for each kind that has a name of its own. The pair of id and sub tells rows apart,
    // not the name: "fixed-width space" stands under both 0xA3 sub-ID 0x00 and 0xA4 sub-ID 0x0A.
    struct Kind {
        unsigned id; // the low byte of the segment identifier 0xFFxx
        // Signed, because it holds either a sub-ID or one of the two negative markers above.
        int sub;
        // The name exactly as the listing prints it straight after the indent, without the "(attr
        // ..., subid ...)" part or the colon that may follow it.
        const char* name;
    };
    // Keep this list free of repeated rows and in step with MORVEL_TAD_KINDS. The last check
    // compares only the two sizes, so a row entered twice would make up for a kind that is
    // missing. When a kind is added to the reader, it needs a row here as well, taken from the
    // format note and not copied from the reader, or the test would only compare the reader with
    // itself.
    const Kind kinds[] = {
        // Blocks and the segments that stand alone.
        {0xE0, kNoFusen, "information"},
        {0xE1, kNoFusen, "text block"},
        {0xE2, kNoFusen, "end of text block"},
        {0xE3, kNoFusen, "figure block"},
        {0xE4, kNoFusen, "end of figure block"},
        {0xE5, kNoFusen, "image"},
        {0xE6, kNoFusen, "virtual object"},
        {0xE7, kNoFusen, "specified fusen"},
        {0xE8, kNoFusen, "function fusen"},
        {0xE9, kNoFusen, "setting fusen"},
        // Text page layout.
        {0xA0, 0x00, "paper"},
        {0xA0, 0x01, "margins"},
        {0xA0, 0x02, "columns"},
        {0xA0, 0x03, "overlay definition"},
        {0xA0, 0x04, "overlay selection"},
        {0xA0, 0x05, "frame opening"},
        {0xA0, 0x06, "page number"},
        {0xA0, 0x07, "conditional page break"},
        {0xA0, 0x08, "fill line"},
        // Line format.
        {0xA1, 0x00, "line spacing"},
        {0xA1, 0x01, "alignment"},
        {0xA1, 0x02, "tab format"},
        {0xA1, 0x03, "field format"},
        {0xA1, 0x04, "text direction"},
        {0xA1, 0x05, "line-start move"},
        // Character attributes (sub-ID 5 is not described).
        {0xA2, 0x00, "font name"},
        {0xA2, 0x01, "font type"},
        {0xA2, 0x02, "font size"},
        {0xA2, 0x03, "font scale"},
        {0xA2, 0x04, "character spacing"},
        {0xA2, 0x06, "font colour"},
        {0xA2, 0x07, "baseline move"},
        // Special characters.
        {0xA3, 0x00, "fixed-width space"},
        {0xA3, 0x01, "fill character"},
        // Character layout.
        {0xA4, 0x00, "ligature start"},
        {0xA4, 0x01, "ligature end"},
        {0xA4, 0x02, "warichu start"},
        {0xA4, 0x03, "warichu end"},
        {0xA4, 0x04, "sub/superscript start"},
        {0xA4, 0x05, "sub/superscript end"},
        {0xA4, 0x06, "ruby start"},
        {0xA4, 0x07, "ruby end"},
        {0xA4, 0x08, "kinsoku, not at line start"},
        {0xA4, 0x09, "kinsoku, not at line end"},
        {0xA4, 0x0A, "fixed-width space"},
        // Decoration ranges, start and end.
        {0xA5, 0x00, "underline start"},
        {0xA5, 0x01, "underline end"},
        {0xA5, 0x02, "overline start"},
        {0xA5, 0x03, "overline end"},
        {0xA5, 0x04, "strike-through start"},
        {0xA5, 0x05, "strike-through end"},
        {0xA5, 0x06, "box start"},
        {0xA5, 0x07, "box end"},
        {0xA5, 0x08, "emphasis dots above start"},
        {0xA5, 0x09, "emphasis dots above end"},
        {0xA5, 0x0A, "emphasis dots below start"},
        {0xA5, 0x0B, "emphasis dots below end"},
        {0xA5, 0x0C, "inverse start"},
        {0xA5, 0x0D, "inverse end"},
        {0xA5, 0x0E, "mesh start"},
        {0xA5, 0x0F, "mesh end"},
        {0xA5, 0x10, "background start"},
        {0xA5, 0x11, "background end"},
        {0xA5, 0x12, "no-print start"},
        {0xA5, 0x13, "no-print end"},
        // Variables, memos and application fusen of a text.
        {0xAD, kAnySub, "variable reference"},
        {0xAE, kAnySub, "text memo"},
        {0xAF, kAnySub, "text application fusen"},
        // Figure elements.
        {0xB0, 0x00, "rectangle"},
        {0xB0, 0x01, "rounded rectangle"},
        {0xB0, 0x02, "ellipse"},
        {0xB0, 0x03, "arc"},
        {0xB0, 0x04, "chord"},
        {0xB0, 0x05, "polygon"},
        {0xB0, 0x06, "line"},
        {0xB0, 0x07, "elliptical arc"},
        {0xB0, 0x08, "polyline"},
        {0xB0, 0x09, "curve"},
        {0xB0, 0x0A, "marker"},
        {0xB0, 0x0B, "free figure"},
        // Figure data definitions.
        {0xB1, 0x00, "colour map"},
        {0xB1, 0x01, "mask"},
        {0xB1, 0x02, "colour pattern"},
        {0xB1, 0x03, "line type"},
        {0xB1, 0x04, "marker definition"},
        // Groups, macros, modifiers, figure page layout, memos and application fusen.
        {0xB2, 0x00, "group start"},
        {0xB2, 0x01, "group end"},
        {0xB3, kAnySub, "macro"},
        {0xB4, 0x00, "arrows"},
        {0xB4, 0x01, "transform"},
        {0xB5, 0x00, "figure paper"},
        {0xB5, 0x01, "figure margins"},
        {0xB5, 0x03, "figure overlay definition"},
        {0xB5, 0x04, "figure overlay selection"},
        {0xB5, 0x06, "figure page number"},
        {0xBE, kAnySub, "figure memo"},
        {0xBF, kAnySub, "figure application fusen"},
    };
    // One body serves every kind, as only the name is looked at. Forty words are 80 bytes, more
    // than the longest fixed parts seen in the cases above: 66 bytes before the data of a
    // specified fusen and 64 before the pixels of an image. The field values do not matter here,
    // and a body that a decoder finds malformed is still listed under its name first, as the short
    // tab format above shows.
    const std::vector<unsigned> zeros(40, 0);
    for (const Kind& k : kinds) {
        // Adds the name to any failure below, including those from the inner loop, whose own
        // messages hold only the listed fields.
        SCOPED_TRACE(k.name);
        // Holds one segment, or two for a kind that is named alike for every sub-ID, so the checks
        // below are written once for the three sorts of row.
        std::vector<std::string> segments;
        // These kinds have no attribute and sub-ID at the front of the body, so segment() is
        // called without them and the zero words are the entire body.
        if (k.sub == kNoFusen) {
            segments = {segment(k.id, zeros)};
        } else if (k.sub == kAnySub) {
            // Two sub-IDs far apart, 0x00 and 0x7E, must give the same name. With 0x00 alone, a
            // table entry that matched only sub-ID 0 would pass as well.
            segments = {segment(k.id, zeros, 0, 0x00), segment(k.id, zeros, 0, 0x7E)};
        } else {
            // The conversion is sound only in this branch: both negative markers have been dealt
            // with above, so sub is a real sub-ID from the table.
            segments = {segment(k.id, zeros, 0, static_cast<unsigned>(k.sub))};
        }
        for (const std::string& tad : segments) {
            const std::string fields = fields_of(tad);
            const std::string start = std::string("          ") + k.name;
            // rfind with position 0 can match only at the very start, so it returns 0 if the
            // fields begin with the indent and the name, and npos otherwise. A plain find would
            // also accept the name further along, for instance inside the reason given for a body
            // that was not decoded.
            EXPECT_EQ(fields.rfind(start, 0), 0u) << fields;
            // ASSERT, because the next line reads the character just after the name. A listing
            // that ended with the name would have none to read, so the test stops here instead.
            ASSERT_GT(fields.size(), start.size()) << fields;
            // The name must end where the table says. A colon follows in "information:", a newline
            // in "end of text block" and a space before "(attr" for a fusen. Without this check a
            // longer word that merely begins with the expected name would pass.
            EXPECT_NE(std::string(":\n ").find(fields[start.size()]), std::string::npos) << fields;
        }
    }
    // The reader's table: as many kinds as the note describes, so none beyond them.
#define MORVEL_TEST_KIND(symbol, sub, name, fn) +1
    // MORVEL_TAD_KINDS calls the macro it is given once for each entry, and this one ignores its
    // arguments and yields +1. The initialiser therefore becomes 0 +1 +1 and so on, a count made
    // at compile time. The leading 0 keeps it a valid expression even for an empty table. If the
    // entries of the table gain or lose an argument, the parameter list of MORVEL_TEST_KIND must
    // change with them.
    constexpr int table_size = 0 MORVEL_TAD_KINDS(MORVEL_TEST_KIND);
#undef MORVEL_TEST_KIND
    // Works together with the loop above: the loop shows that each kind of the note is named, and
    // equal sizes then leave no room for another entry in the reader's table. A mismatch says only
    // that the two differ, not which entry is the cause. The cast avoids comparing a signed with
    // an unsigned number.
    EXPECT_EQ(table_size, static_cast<int>(std::size(kinds)));
}

// An overlay definition carries a TAD stream of its own in its body. The listing has to go down
// into that stream, indent its items by two more columns, and still give offsets from the start of
// the whole input, not from the start of the nested stream.
TEST(TadListing, NestedItemsAreIndentedUnderTheirParent) {
    // The nested stream is 8 bytes: an alignment segment of 4 header bytes and the 2 bytes of
    // attribute and sub-ID, then one character code of 2 bytes. Having a segment and a run of text
    // checks that both sorts of item are indented.
    const std::string inner = segment(0xA1, {}, 1, 1) + le16(0x215D);
    // Put together by hand because the body ends in ready-made bytes and not in a list of words.
    // The length covers the attribute, the sub-ID and the nested stream, 2 + 8 = 10, but not the 4
    // bytes of the header. The explicit length 2 of the string is needed since its first byte is
    // zero: without it the string would be taken as empty and the declared length would be wrong.
    const std::string tad = le16(0xFFA0) + le16(static_cast<unsigned>(2 + inner.size())) +
                            std::string("\x00\x03", 2) + inner;
    // The offsets follow from the sizes: 4 header bytes and the 2 of attribute and sub-ID put the
    // nested segment at 6, and its own 6 bytes put the text at 12, printed as 0000000c. The
    // "stream of 8 bytes" is the body of 10 less the fusen word.
    EXPECT_EQ(listing_of(tad),
              "offset    item\n"
              "00000000  segment 0xFFA0 TS_TPAGE, 10 bytes, standard header\n"
              "          overlay definition (attr 0x00, subid 0x03): overlay 0, on every page, its "
              "stream of 8 bytes below\n"
              "00000006    segment 0xFFA1 TS_TRULER, 2 bytes, standard header\n"
              "            alignment (attr 0x01, subid 0x01): centre\n"
              "0000000c    text, 1 code\n"
              "            0000000c  −\n");
}

// The plane in force is state that the walk carries from one item to the next: a language
// specifier changes it for the text that follows, until another specifier comes. The single stream
// below goes through the plane at the start, one without a known mapping, one chosen by the longer
// 0xFEFE form, plane 16, and a specifier cut off by the end of the input.
TEST(TadListing, CharactersLanguagesAndPlanes) {
    // The low byte of a short specifier less 0x20 is the plane, so 0xFE29 selects 9 and 0xFE30
    // selects 16. The first 0xFEFE takes the word after it as part of the specifier, so 0x0021
    // must not show up as text. The last one has no word after it. Plane 16 is selected again
    // before 0x2162, as that code is the letter A only there.
    const std::string tad = le16(0x2422) + le16(0xFE29) + le16(0x9121) + le16(0xFEFE) +
                            le16(0x0021) + le16(0xFE30) + le16(0x2162) + le16(0xFEFE);
    // Each word is 2 bytes, which gives the offsets: the specifier at 6 takes two words, so the
    // next item is at 0000000a. Text in a plane without a mapping is shown by its code in
    // brackets, [0x9121], so that nothing is dropped from the listing.
    EXPECT_EQ(listing_of(tad),
              "offset    item\n"
              "00000000  text, 1 code\n"
              "          00000000  あ\n"
              "00000002  language specifier 0xFE29: plane 9 (0xFE29), no known mapping\n"
              "00000004  text, 1 code, plane 9 (0xFE29), no known mapping\n"
              "          00000004  [0x9121]\n"
              "00000006  language specifier 0xFEFE x1, 0x0021: plane (1, 0x21), no "
              "known mapping\n"
              "0000000a  language specifier 0xFE30: plane 16 (0xFE30)\n"
              "0000000c  text, 1 code, plane 16 (0xFE30)\n"
              "          0000000c  A\n"
              "0000000e  language specifier 0xFEFE x1 with no final word: malformed, "
              "the plane stays\n");
    // In Shift_JIS, plane 1 characters as Shift_JIS, others by their code.
    EXPECT_EQ(listing_of(le16(0x2422) + le16(0xA26D) + le16(0xFE30) + le16(0x2162), false),
              "offset    item\n00000000  text, 2 codes\n          00000000  \x82\xa0&copy;\n"
              "00000004  language specifier 0xFE30: plane 16 (0xFE30)\n"
              "00000006  text, 1 code, plane 16 (0xFE30)\n          00000006  [0x2162]\n");
}

// Plane 16 holds the BMP by its zone-linear index, controls included: a listing on a UTF-8
// terminal shows C0, DEL, C1 and the line and paragraph separators by their code, never raw.
TEST(TadListing, TerminalControlsAreShownByTheirCode) {
    struct Case {
        // The code within plane 16, not the Unicode value. Both of its bytes count from 0x21, with
        // 94 codes to a row, so the value is (high - 0x21) * 94 + (low - 0x21). For 0x225E this is
        // 1 * 94 + 61 = 155, which is U+009B, and for 0x7857 it is 87 * 94 + 54 = 8232, which is
        // U+2028.
        unsigned code;
        const char* what;
    };
    // Takes in both ends of a range where that matters: U+007F is the last code before C1, and
    // U+2028 and U+2029 are the whole pair of separators. The check after the loop covers the
    // characters just outside these ranges, so a filter that is too wide fails as well as one that
    // is too narrow.
    const Case controls[] = {
        {0x2121, "U+0000"},     {0x2128, "U+0007 BEL"}, {0x213C, "U+001B ESC"},
        {0x2242, "U+007F DEL"}, {0x2248, "U+0085 NEL"}, {0x225E, "U+009B CSI"},
        {0x7857, "U+2028"},     {0x7858, "U+2029"},
    };
    for (const Case& c : controls) {
        // The control stands between two letters A (0x2162, index 65), which shows that it is
        // replaced on its own: the text stays a single run of 3 codes, and the characters on
        // either side are neither lost nor changed.
        const std::string tad = le16(0xFE30) + le16(0x2162) + le16(c.code) + le16(0x2162);
        // Both output encodings are tried because they get to the same result in different ways:
        // in UTF-8 the letters are printed and only the control is held back, while in Shift_JIS
        // plane 16 is shown by its codes throughout, the letters included.
        for (const bool utf8 : {true, false}) {
            // The text is 8 characters for a four-digit code, and 13 bytes with the terminator
            // even for the largest 32-bit value, so 16 are enough.
            char shown[16];
            std::snprintf(shown, sizeof shown, "[0x%04X]", c.code);
            // The specifier takes the first 2 bytes, so the text is at offset 2. The expected line
            // is complete up to its newline, so a raw control character printed in addition to its
            // code would also fail.
            EXPECT_EQ(listing_of(tad, utf8),
                      "offset    item\n"
                      "00000000  language specifier 0xFE30: plane 16 (0xFE30)\n"
                      "00000002  text, 3 codes, plane 16 (0xFE30)\n"
                      "          00000002  " +
                          std::string(utf8 ? "A" : "[0x2162]") + shown + (utf8 ? "A" : "[0x2162]") +
                          "\n")
                << c.what << (utf8 ? " UTF-8" : " Shift_JIS");
        }
    }
    // Their neighbours are characters: U+0020, U+00A0, U+2027, U+202A.
    EXPECT_NE(listing_of(le16(0xFE30) + le16(0x2141) + le16(0x2263) + le16(0x7856) + le16(0x7859))
                  .find("00000002   \u00a0\u2027\u202a\n"),
              std::string::npos);
}

// Covers two things at once: a body over the decoding limit, which is dumped in pieces instead of
// being decoded, and an input that ends before the declared length. The segment is a figure
// element whose fields would otherwise be decoded, so the "raw" line shows that the limit took
// effect.
TEST(TadListing, LargeBodiesAreListedInPieces) {
    // 70000 bytes are more than 65536, so the dump has to go on past the first piece. They are
    // also a multiple of 16, so the last row is a full one.
    std::string body(70000, '\x5a');
    // A declared size of 80000 does not fit in 16 bits, so the large header is used: 0xFFFF in the
    // place of the length, followed by the real length as 32 bits, low word first. 80000 is
    // 0x13880, hence the words 0x3880 and 0x0001. The declared size is 10000 more than the body
    // that follows.
    const std::string tad =
        std::string("\xB0\xFF\xFF\xFF", 4) + le16(80000 & 0xFFFF) + le16(80000 >> 16) + body;
    // The limit of 1024 is far below the declared size, so the result does not depend on the
    // walker's default limit.
    const std::string listing = listing_of(tad, true, 1024);
    // Both lines give the declared 80000 bytes, not the 70000 present, since the shortage is found
    // only when the input runs out. The body dump counts from the start of the body, so its first
    // row is 00000000 although 8 header bytes come before it.
    EXPECT_NE(
        listing.find("00000000  segment 0xFFB0 TS_FPRIM, 80000 bytes, large header\n"
                     "          raw: listed in pieces: 80000 bytes, over the 1024 bytes decoded "
                     "at once\n"
                     "          body 00000000  5a 5a"),
        std::string::npos)
        << listing.substr(0, 400);
    // The second piece goes on from where the first ended.
    EXPECT_NE(listing.find("\n               00010000  5a 5a"), std::string::npos);
    // The last row starts at 0x11160, which is 69984, and its 16 bytes end at 70000, the last byte
    // present. The note on the missing bytes must come straight after that row: this shows that
    // the whole of the available body was listed, with no row made up for the part that is not
    // there.
    EXPECT_NE(
        listing.find("\n               00011160  5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a\n"
                     "          cut short: 70000 of 80000 bytes present\n"),
        std::string::npos)
        << listing.substr(listing.size() - 300);
}
