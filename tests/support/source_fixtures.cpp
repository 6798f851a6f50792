/*
 * Holds a table of compact sources in UTF-8 and turns an entry into full Shift_JIS source text.
 * source_fixtures hands out the table; source_fixture_text wraps one entry in a TAD block, sends
 * it through expand_rows and converts the result. expand_rows works line by line: a line that
 * starts with a type word or a header word is rebuilt by row or header and its remark realigned by
 * with_remark, while other lines pass through as they are. The table can so be written without
 * padding, because the columns are worked out when the text is asked for.
 */
#include "tests/support/source_fixtures.h"

#include <algorithm>
#include <sstream>

#include "tests/support/harness.h"
#include "tests/support/oracle.h"

namespace {

// Decides by the first word whether a line is a data row. The match is exact and takes case into
// account, so "UDBYTE" is found and "udbyte" is not. A type used in the table but absent from this
// list raises no error: its line would be copied as written, unpadded and with its remark
// unaligned, so a new row type has to be added here too.
bool is_type(const std::string& word) {
    for (const char* t : {"BYTE", "SBYTE", "DBYTE", "UDBYTE", "QBYTE", "UQBYTE", "POINT", "RECT",
                          "COLORVAL", "UNITS", "CHSIZE", "SCALE", "RATIO"})
        if (word == t) return true;
    // Also the answer for block marks such as BEGIN and END, for the hexadecimal words of an
    // array, for comment lines, and for the empty word that a blank line yields.
    return false;
}

// Puts a remark behind a finished row or header line. The line must come with its line end,
// because the last character is dropped unseen: without one, the last character of the value would
// be lost, and an empty string may not be passed at all. The result has no line end, so
// expand_rows adds it again. The line is taken by value, which lets it be cut and padded in place.
std::string with_remark(std::string line, const std::string& remark) {
    line.pop_back(); // the line end
    // A line without a remark goes back unpadded, so it gets no trailing blanks.
    if (remark.empty()) return line;
    // After position 80, or as far right as the 118 bytes of a line leave room for.
    std::size_t column = std::min<std::size_t>(80, 118 - 3 - remark.size());
    // Pads with blanks up to the remark. The first bound keeps at least two blanks after the row
    // and means that resize can lengthen the line but not cut it: a row of 90 characters puts the
    // remark at 92, whatever the column says. For shorter rows the column decides. A remark of 6
    // bytes, "72 dpi", starts at 80; the 44 bytes of "with line gap, coarse, density 1,
    // horizontal" give 118 - 3 - 44 = 71, and 71 + 3 + 44 fills the 118 exactly.
    line.resize(std::max(line.size() + 2, column), ' ');
    return line + "// " + remark;
}

} // namespace

// Rebuilds a compact source line by line, in order and without any state carried from one line to
// the next. It therefore does not know whether it stands inside a TCODE or ARRAY block: a text
// line there that began with a type word or with "ID:" would be taken for a row or header. Text in
// the table has to avoid such beginnings.
std::string expand_rows(const std::string& compact) {
    std::istringstream in(compact);
    std::string line, out;
    while (std::getline(in, line)) {
        // Splitting at white space ignores indentation and padding, so a row already laid out in
        // columns, like the last_byte one in the table, is read just as a compact one is. Words
        // that a line lacks stay empty.
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second;
        std::string remark;
        // The blanks on both sides are part of the mark. A comment line that starts with the
        // slashes has no blank before them, does not match at its start, and is copied whole
        // below. The first match counts, so everything after it belongs to the remark, and the 4
        // skips the mark itself: "UNITS hunit -120 // 120 dpi" leaves "120 dpi".
        const std::size_t slash = line.find(" // ");
        if (slash != std::string::npos) remark = line.substr(slash + 4);
        if (is_type(first)) {
            // The value is a single word, so it must be written without blanks: {0,0,640,480}
            // arrives whole, while a blank after a comma would cut it there and drop the rest. For
            // a row without a remark the third word is simply the last one on the line.
            words >> third;
            out += with_remark(row(first, second, third), remark) + "\n";
        } else if (first == "ID:" || first == "LEN:" || first == "SUBID:" || first == "ATTR:") {
            // The colon belongs to the word compared and passed on, and one value follows it:
            // "SUBID: 0x00 // paper" becomes header("SUBID:", "0x00") with the remark "paper". A
            // header word written without its colon would not be recognised.
            out += with_remark(header(first, second), remark) + "\n";
        } else {
            // Block marks, text, array words and whole-line comments keep their exact bytes, since
            // blanks within text matter and no columns apply. The whole line is added, so the
            // remark found above is not lost here even though it goes unused. getline took the
            // line end away, which is why it is put back.
            out += line + "\n";
        }
    }
    // An empty source gives an empty string; a last line without a line end gains one.
    return out;
}

namespace {

// clang-format off
const SourceFixture kFixtures[] = {
{"TS_INFO", R"(BEGIN SEGMENT
ID: TS_INFO
LEN: 6
UDBYTE word0 0x0000 // meaning not settled
UDBYTE word1 0x0002 // meaning not settled
UDBYTE version 0x0122
END SEGMENT
)"},
{"TS_TEXT", R"(BEGIN SEGMENT
ID: TS_TEXT
LEN: 24
RECT view {0,0,640,480}
RECT draw {65526,0,640,480} // {-10,0,640,480}
UNITS hunit -120 // 120 dpi
UNITS vunit 47 // 47 dots per cm
UDBYTE lang 0x0021 // the system script
UDBYTE bgpat 0
END SEGMENT
BEGIN TCODE
こんにちは。PAR
一行目LIN
0x0020 0x0000 0x0021 &eacute; 0x1234 ＴＡＢTAB 〒PAR
// 0xFE22: plane 2; 0xFE21: plane 1, the system script
0xFE22 あ0xFE21 いろはにほへとちりぬるをわかよたれそつねならむうゐのおくやまけふこえてあさきゆめみしゑひもせすいろはに
ほへとちりぬるをPAG
// a language specifier of 2 words: plane (1, 0x21)
0xFEFE JAP 終わりPAR
END TCODE
SET TS_TEXTEND
)"},
{"TS_FIG TS_FIGEND", R"(BEGIN SEGMENT
ID: TS_FIG
LEN: 24
RECT view {0,0,400,300}
RECT draw {0,0,400,300}
UNITS hunit 0 // inherited
UNITS vunit 0 // inherited
QBYTE ratio 65536 // meaning not settled
END SEGMENT
BEGIN SEGMENT
ID: TS_FIGEND
LEN: 0
END SEGMENT
)"},
{"TS_IMAGE", R"(BEGIN SEGMENT
ID: TS_IMAGE
LEN: 68
RECT view {0,0,2,2}
RECT draw {0,0,2,2}
UNITS hunit -72 // 72 dpi
UNITS vunit -72 // 72 dpi
DBYTE slope 0
UDBYTE color 0x0000 // grey
UDBYTE cinfo 0x0008 // bit 0, width 8
UDBYTE cinfo 0x0000 // bit 0, width 0
UDBYTE cinfo 0x0000 // bit 0, width 0
UDBYTE cinfo 0x0000 // bit 0, width 0
UQBYTE extlen 0
UQBYTE extoff 0
UQBYTE maskoff 0
DBYTE compac 0 // none
DBYTE planes 1
UDBYTE pixbits 0x0808 // 8 of 8 bits
DBYTE rowbytes 2
RECT bounds {0,0,2,2}
UQBYTE base_off 64
// image data: pixels, mask and extensions, 4 bytes
BEGIN ARRAY
0xFF00 0x00FF
END ARRAY
END SEGMENT
)"},
{"TS_VOBJ", R"(BEGIN SEGMENT
ID: TS_VOBJ
LEN: 34
RECT view {10,20,110,40} // link 0
DBYTE height 200 // opened height
CHSIZE chsz 0x0010
COLORVAL frcol 0x10000000 // #000000
COLORVAL chcol 0x10000000 // #000000
COLORVAL tbcol 0x10C0C0C0 // #c0c0c0
COLORVAL bgcol -1 // 0xFFFFFFFF; mode 7; transparent
UDBYTE dlen 4
// application data, 4 bytes
BEGIN ARRAY
0x0001 0x8000
END ARRAY
END SEGMENT
)"},
{"TS_DFUSEN", R"(BEGIN SEGMENT
ID: TS_DFUSEN
LEN: 68
RECT view {0,0,100,20}
CHSIZE chsz 0x0010
COLORVAL frcol 0x00000000 // map index 0
COLORVAL chcol 0x0000000F // map index 15
COLORVAL tbcol 0x00000008 // map index 8
UDBYTE pict 0
UDBYTE appl 0x0001
UDBYTE appl 0x0002
UDBYTE appl 0x0003
// name: 16 codes
BEGIN TCODE
名前0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000
END TCODE
UQBYTE dlen 2
// application data, 2 bytes
BEGIN ARRAY
0x1234
END ARRAY
END SEGMENT
)"},
{"TS_FFUSEN TS_SFUSEN", R"(BEGIN SEGMENT
ID: TS_FFUSEN
LEN: 4
// not decoded; no layout is described for it, 4 bytes
BEGIN ARRAY
0x0001 0x0002
END ARRAY
END SEGMENT
BEGIN SEGMENT
ID: TS_SFUSEN
LEN: 3
// not decoded; no layout is described for it, 3 bytes
BEGIN ARRAY
0x0201
END ARRAY
        BYTE      last_byte      3                                              // 0x03
END SEGMENT
)", false},
{"TS_TPAGE", R"(BEGIN SEGMENT
ID: TS_TPAGE
LEN: 14
SUBID: 0x00 // paper
ATTR: 0x02 // single pages, binding right
UDBYTE length 1000
UDBYTE width 800
UDBYTE top 50
UDBYTE bottom 50
UDBYTE gutter 60
UDBYTE fore_edge 40
END SEGMENT
BEGIN SEGMENT
ID: TS_TPAGE
LEN: 10
SUBID: 0x01 // margins
ATTR: 0x00
UDBYTE top 65535 // kept
UDBYTE bottom 30
UDBYTE gutter 30
UDBYTE fore_edge 20
END SEGMENT
BEGIN SEGMENT
ID: TS_TPAGE
LEN: 6
SUBID: 0x02 // columns
ATTR: 0x82 // 2 columns, K 1
UDBYTE gap 24
UDBYTE rules 0x1111 // two 4+4-bit line descriptors
END SEGMENT
BEGIN SEGMENT
ID: TS_TPAGE
LEN: 14
SUBID: 0x03 // overlay definition
ATTR: 0x13 // overlay 3, on odd pages
BEGIN TCODE
頁PAR
END TCODE
UDBYTE segment 0xFFA2 // TS_TFONT
UDBYTE length 4
BYTE seg_attr 0
BYTE seg_subid 2 // font size
CHSIZE size 0x80F0 // 240/20 = 12.00, plausibly points
END SEGMENT
BEGIN SEGMENT
ID: TS_TPAGE
LEN: 4
SUBID: 0x04 // overlay selection
ATTR: 0x00
UDBYTE mask 0x9000 // overlays 0 3
END SEGMENT
BEGIN SEGMENT
ID: TS_TPAGE
LEN: 10
SUBID: 0x05 // frame opening
ATTR: 0xA5 // A 1, P 0, K 1, H 1, V 1
DBYTE top -5
DBYTE left 10
DBYTE bottom -5
DBYTE right 10
END SEGMENT
BEGIN SEGMENT
ID: TS_TPAGE
LEN: 4
SUBID: 0x06 // page number
ATTR: 0xFF // step -1
UDBYTE number 1
END SEGMENT
BEGIN SEGMENT
ID: TS_TPAGE
LEN: 4
SUBID: 0x07 // conditional page break
ATTR: 0x02 // break if space left <= space
SCALE space 0x8010 // 16 units
END SEGMENT
BEGIN SEGMENT
ID: TS_TPAGE
LEN: 2
SUBID: 0x08 // fill line
ATTR: 0x00
END SEGMENT
)"},
{"TS_TRULER", R"(BEGIN SEGMENT
ID: TS_TRULER
LEN: 4
SUBID: 0x00 // line spacing
ATTR: 0x80 // D 1, G 0
SCALE pitch 0x0201 // 2/1 of the character size
END SEGMENT
BEGIN SEGMENT
ID: TS_TRULER
LEN: 2
SUBID: 0x01 // alignment
ATTR: 0x01 // centre
END SEGMENT
BEGIN SEGMENT
ID: TS_TRULER
LEN: 18
SUBID: 0x02 // tab format
ATTR: 0x81 // relative, page binding 1
SCALE space_before 0x0102 // 1/2 of the character size
SCALE space_after 0x8000 // 0 units
DBYTE line_start 0
DBYTE line_end 600
DBYTE indent -24
DBYTE ntabs 2
DBYTE tab 72
DBYTE tab 144
END SEGMENT
BEGIN SEGMENT
ID: TS_TRULER
LEN: 20
SUBID: 0x03 // field format
ATTR: 0x00 // absolute, page binding 0
SCALE space_before 0x0000 // 0/0: meaning not settled
SCALE space_after 0x0000 // 0/0: meaning not settled
DBYTE line 1
DBYTE nfld 1
DBYTE fld 0
DBYTE left 0
DBYTE right 300
DBYTE margin 10
DBYTE f_attr 0
END SEGMENT
BEGIN SEGMENT
ID: TS_TRULER
LEN: 2
SUBID: 0x04 // text direction
ATTR: 0x02 // top to bottom
END SEGMENT
BEGIN SEGMENT
ID: TS_TRULER
LEN: 2
SUBID: 0x05 // line-start move
ATTR: 0x00
END SEGMENT
)"},
{"TS_TFONT", R"(BEGIN SEGMENT
ID: TS_TFONT
LEN: 12
SUBID: 0x00 // font name
ATTR: 0x00
UDBYTE font_class 0x0100
// name: 4 codes
BEGIN TCODE
明朝0x0000 0x0000
END TCODE
END SEGMENT
BEGIN SEGMENT
ID: TS_TFONT
LEN: 4
SUBID: 0x01 // font type
ATTR: 0x00
UDBYTE type 0x8028 // proportional, horizontal, bold
END SEGMENT
BEGIN SEGMENT
ID: TS_TFONT
LEN: 4
SUBID: 0x02 // font size
ATTR: 0x00
CHSIZE size 0x4064 // 100/20 = 5.00 mm
END SEGMENT
BEGIN SEGMENT
ID: TS_TFONT
LEN: 6
SUBID: 0x03 // font scale
ATTR: 0x00
RATIO height 0x0203 // 2/3
RATIO width 0x0100 // 1/0; B = 0 means 1
END SEGMENT
BEGIN SEGMENT
ID: TS_TFONT
LEN: 4
SUBID: 0x04 // character spacing
ATTR: 0x41 // horizontal, gap, kerning yes
SCALE pitch 0x8004 // 4 units
END SEGMENT
BEGIN SEGMENT
ID: TS_TFONT
LEN: 6
SUBID: 0x06 // font colour
ATTR: 0x00
COLORVAL color -1862336512 // 0x90FF0000; #ff0000; transparent
END SEGMENT
BEGIN SEGMENT
ID: TS_TFONT
LEN: 6
SUBID: 0x07 // baseline move
ATTR: 0x00
SCALE horizontal 0x8002 // 2 units
SCALE vertical 0x0101 // 1/1 of the character size
END SEGMENT
)"},
{"TS_TCHAR", R"(BEGIN SEGMENT
ID: TS_TCHAR
LEN: 4
SUBID: 0x00 // fixed-width space
ATTR: 0x00
SCALE width 0x8010 // 16 units
END SEGMENT
BEGIN SEGMENT
ID: TS_TCHAR
LEN: 4
SUBID: 0x01 // fill character
ATTR: 0x00
// chars: 1 code
BEGIN TCODE
・
END TCODE
END SEGMENT
)"},
{"TS_TATTR", R"(BEGIN SEGMENT
ID: TS_TATTR
LEN: 2
SUBID: 0x00 // ligature start
ATTR: 0x00
END SEGMENT
BEGIN SEGMENT
ID: TS_TATTR
LEN: 2
SUBID: 0x01 // ligature end
ATTR: 0x00
END SEGMENT
BEGIN SEGMENT
ID: TS_TATTR
LEN: 4
SUBID: 0x02 // warichu start
ATTR: 0x01 // kind 1
SCALE width 0x0102 // 1/2 of the character size
END SEGMENT
BEGIN SEGMENT
ID: TS_TATTR
LEN: 2
SUBID: 0x03 // warichu end
ATTR: 0x00
END SEGMENT
BEGIN SEGMENT
ID: TS_TATTR
LEN: 4
SUBID: 0x04 // sub/superscript start
ATTR: 0x01 // superscript, per string, before
UDBYTE extra 0x0003 // role not settled
END SEGMENT
BEGIN SEGMENT
ID: TS_TATTR
LEN: 2
SUBID: 0x05 // sub/superscript end
ATTR: 0x00
END SEGMENT
BEGIN SEGMENT
ID: TS_TATTR
LEN: 8
SUBID: 0x06 // ruby start
ATTR: 0x00 // above (right)
// text: 3 codes
BEGIN TCODE
かんじ
END TCODE
END SEGMENT
BEGIN SEGMENT
ID: TS_TATTR
LEN: 2
SUBID: 0x07 // ruby end
ATTR: 0x00
END SEGMENT
BEGIN SEGMENT
ID: TS_TATTR
LEN: 6
SUBID: 0x08 // kinsoku, not at line start
ATTR: 0x11 // multiple, push
// chars: 2 codes
BEGIN TCODE
、。
END TCODE
END SEGMENT
BEGIN SEGMENT
ID: TS_TATTR
LEN: 4
SUBID: 0x0A // fixed-width space
ATTR: 0x00
SCALE width 0x8008 // 8 units
END SEGMENT
)"},
{"TS_TSTYLE", R"(BEGIN SEGMENT
ID: TS_TSTYLE
LEN: 6
SUBID: 0x00 // underline start
ATTR: 0x11 // single, thin, dashed
COLORVAL color 0x10000080 // #000080
END SEGMENT
BEGIN SEGMENT
ID: TS_TSTYLE
LEN: 2
SUBID: 0x01 // underline end
ATTR: 0x00
END SEGMENT
BEGIN SEGMENT
ID: TS_TSTYLE
LEN: 2
SUBID: 0x0E // mesh start
ATTR: 0xD2 // with line gap, coarse, density 1, horizontal
END SEGMENT
BEGIN SEGMENT
ID: TS_TSTYLE
LEN: 2
SUBID: 0x12 // no-print start
ATTR: 0x00
END SEGMENT
)"},
{"TS_TVAR", R"(BEGIN SEGMENT
ID: TS_TVAR
LEN: 4
SUBID: 0x00 // variable reference
ATTR: 0x00
UDBYTE variable 200 // current page, arabic
END SEGMENT
)"},
{"TS_TMEMO", R"(BEGIN SEGMENT
ID: TS_TMEMO
LEN: 12
SUBID: 0x00 // text memo
ATTR: 0x00
// text: 5 codes
BEGIN TCODE
メモPAR
二行
END TCODE
END SEGMENT
)"},
{"TS_TAPPL", R"(BEGIN SEGMENT
ID: TS_TAPPL
LEN: 6
SUBID: 0x01 // text application fusen
ATTR: 0x00
// application data, 4 bytes
BEGIN ARRAY
0x0102 0x0304
END ARRAY
END SEGMENT
)"},
{"TS_FPRIM", R"(BEGIN SEGMENT
ID: TS_FPRIM
LEN: 18
SUBID: 0x00 // rectangle
ATTR: 0x00
UDBYTE l_atr 0x0001 // width 1, solid
UDBYTE l_pat 1
UDBYTE f_pat 0 // not filled
DBYTE angle 0 // degrees
RECT frame {10,10,100,50}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 22
SUBID: 0x01 // rounded rectangle
ATTR: 0x00
UDBYTE l_atr 0x0102 // width 2, dashed
UDBYTE l_pat 1
UDBYTE f_pat 3
DBYTE angle 0 // degrees
DBYTE h_radius 5
DBYTE v_radius 5
RECT frame {0,0,50,50}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 18
SUBID: 0x02 // ellipse
ATTR: 0x00
UDBYTE l_atr 0x0001 // width 1, solid
UDBYTE l_pat 1
UDBYTE f_pat 2
DBYTE angle 45 // degrees
RECT frame {0,0,40,20}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 26
SUBID: 0x04 // chord
ATTR: 0x00
UDBYTE l_atr 0x0001 // width 1, solid
UDBYTE l_pat 1
UDBYTE f_pat 0 // not filled
DBYTE angle 0 // degrees
RECT frame {0,0,40,20}
POINT start {40,10}
POINT end {65516,10} // {-20,10}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 24
SUBID: 0x05 // polygon
ATTR: 0x00
UDBYTE l_atr 0x0001 // width 1, solid
UDBYTE l_pat 1
UDBYTE f_pat 1
UDBYTE round 0
UDBYTE np 3
POINT point {0,0}
POINT point {10,0}
POINT point {5,8}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 14
SUBID: 0x06 // line
ATTR: 0x00
UDBYTE l_atr 0x0502 // width 2, long dash
UDBYTE l_pat 1
POINT point {0,0}
POINT point {100,100}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 24
SUBID: 0x07 // elliptical arc
ATTR: 0x00
UDBYTE l_atr 0x0001 // width 1, solid
UDBYTE l_pat 1
DBYTE angle 0 // degrees
RECT frame {0,0,40,20}
POINT start {40,10}
POINT end {0,10}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 18
SUBID: 0x08 // polyline
ATTR: 0x00
UDBYTE l_atr 0x0001 // width 1, solid
UDBYTE l_pat 1
UDBYTE round 0
UDBYTE np 2
POINT point {0,0}
POINT point {20,30}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 20
SUBID: 0x09 // curve
ATTR: 0x00 // mode 0
UDBYTE l_atr 0x0001 // width 1, solid
UDBYTE l_pat 1
UDBYTE f_pat 0 // not filled
UDBYTE type 1 // B-spline
UDBYTE np 2
POINT point {0,0}
POINT point {20,30}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 10
SUBID: 0x0A // marker
ATTR: 0x00 // mode 0
UDBYTE marker 1
UDBYTE np 1
POINT point {5,5}
END SEGMENT
BEGIN SEGMENT
ID: TS_FPRIM
LEN: 16
SUBID: 0x0B // free figure
ATTR: 0x00 // mode 0
UDBYTE f_pat 0
UDBYTE sy 1 // meaning not settled
UDBYTE nr 2 // meaning not settled
UDBYTE bx 3 // meaning not settled
UDBYTE nh 2 // meaning not settled
UDBYTE run 5 // meaning not settled
UDBYTE run 6 // meaning not settled
END SEGMENT
)"},
{"TS_FDEF", R"(BEGIN SEGMENT
ID: TS_FDEF
LEN: 12
SUBID: 0x00 // colour map
ATTR: 0x00
UDBYTE count 2
COLORVAL entry 0x10FFFFFF // #ffffff
COLORVAL entry 0x10000000 // #000000
END SEGMENT
BEGIN SEGMENT
ID: TS_FDEF
LEN: 12
SUBID: 0x01 // mask
ATTR: 0x00 // type 0
UDBYTE id 1
UDBYTE hsize 4
UDBYTE vsize 2
UDBYTE row 0xA000 // row 0 |#.#.|
UDBYTE row 0x5000 // row 1 |.#.#|
END SEGMENT
BEGIN SEGMENT
ID: TS_FDEF
LEN: 20
SUBID: 0x02 // colour pattern
ATTR: 0x00
UDBYTE id 1
UDBYTE hsize 8
UDBYTE vsize 8
UDBYTE ncol 1
COLORVAL fgcol 0x10FF0000 // #ff0000
COLORVAL bgcol 0x10FFFFFF // #ffffff
UDBYTE mask 1
END SEGMENT
BEGIN SEGMENT
ID: TS_FDEF
LEN: 10
SUBID: 0x03 // line type
ATTR: 0x00
UDBYTE type 6
UDBYTE ndash 2
UDBYTE dash 4
UDBYTE dash 2
END SEGMENT
BEGIN SEGMENT
ID: TS_FDEF
LEN: 12
SUBID: 0x04 // marker definition
ATTR: 0x00 // type 0
UDBYTE id 1
UDBYTE size 8
COLORVAL color 0x10000000 // #000000
UDBYTE mask 2
END SEGMENT
)"},
{"TS_FGRP", R"(BEGIN SEGMENT
ID: TS_FGRP
LEN: 4
SUBID: 0x00 // group start
ATTR: 0x00
UDBYTE id 1
END SEGMENT
BEGIN SEGMENT
ID: TS_FGRP
LEN: 2
SUBID: 0x01 // group end
ATTR: 0x00
END SEGMENT
)"},
{"TS_FMAC", R"(BEGIN SEGMENT
ID: TS_FMAC
LEN: 6
SUBID: 0x00 // macro
ATTR: 0x00
// not decoded; no layout is described for it, 4 bytes
BEGIN ARRAY
0x0001 0x0002
END ARRAY
END SEGMENT
)", false},
{"TS_FATTR", R"(BEGIN SEGMENT
ID: TS_FATTR
LEN: 4
SUBID: 0x00 // arrows
ATTR: 0x00
UDBYTE arrows 0x0003 // at the start yes, at the end yes
END SEGMENT
BEGIN SEGMENT
ID: TS_FATTR
LEN: 10
SUBID: 0x01 // transform
ATTR: 0x00
DBYTE dh 10
DBYTE dv -10
DBYTE rotation 90 // degrees
DBYTE shear 15 // degrees
END SEGMENT
)"},
{"TS_FPAGE", R"(BEGIN SEGMENT
ID: TS_FPAGE
LEN: 14
SUBID: 0x00 // figure paper
ATTR: 0x01 // spread, binding left
UDBYTE length 1403
UDBYTE width 992
UDBYTE top 94
UDBYTE bottom 94
UDBYTE gutter 94
UDBYTE fore_edge 47
END SEGMENT
BEGIN SEGMENT
ID: TS_FPAGE
LEN: 4
SUBID: 0x03 // figure overlay definition
ATTR: 0x20 // overlay 0, on even pages
BEGIN TCODE
図
END TCODE
END SEGMENT
BEGIN SEGMENT
ID: TS_FPAGE
LEN: 4
SUBID: 0x06 // figure page number
ATTR: 0x01 // step 1
UDBYTE number 3
END SEGMENT
)"},
{"TS_FMEMO", R"(BEGIN SEGMENT
ID: TS_FMEMO
LEN: 4
SUBID: 0x00 // figure memo
ATTR: 0x00
// text: 1 code
BEGIN TCODE
図
END TCODE
END SEGMENT
)"},
{"TS_FAPPL", R"(BEGIN SEGMENT
ID: TS_FAPPL
LEN: 4
SUBID: 0x02 // figure application fusen
ATTR: 0x00
// application data, 2 bytes
BEGIN ARRAY
0xBEEF
END ARRAY
END SEGMENT
)"},
};
// clang-format on

} // namespace

// Gives the table as one vector, built on the first call and kept until the program ends, so
// references into it stay valid between calls. In an entry, LEN has to agree with the rows by
// hand: the TS_TPAGE margins have one byte each for SUBID and ATTR and four UDBYTE values of two
// bytes, 2 + 4 * 2 = 10. A character code in a segment counts two bytes as well, so the ruby start
// with three of them has LEN 2 + 3 * 2 = 8.
const std::vector<SourceFixture>& source_fixtures() {
    // The bounds come from the array itself, so an entry added to the table is included without a
    // count to update.
    static const std::vector<SourceFixture> all(std::begin(kFixtures), std::end(kFixtures));
    return all;
}

// Makes a complete source of one entry. The entry's text ends with a line end, which puts END TAD
// on a line of its own; an entry that lacked it would run into the mark. Both marks start with
// words expand_rows does not rebuild, so they come out unchanged. Conversion is the last step, so
// rows, remarks and text are all handled as UTF-8 until then, and the byte counts in with_remark
// are those of the UTF-8 form.
std::string source_fixture_text(const SourceFixture& f) {
    return sjis_of_utf8(expand_rows(std::string("BEGIN TAD\n") + f.source + "END TAD\n"));
}
