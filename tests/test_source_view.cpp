// The source view reads like a source: for a fixture of each kind of segment, the source taddump
// writes is the one written here by hand (short names, spellings, remarks), and it assembles
// back to the fixture. The spellings of values morvel reads its own way, the text lines, and the
// round trip over random and malformed streams as a property.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "src/segsym.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/decode.h"
#include "tad/views.h"
#include "tests/support/expect.h"
#include "tests/support/harness.h"
#include "tests/support/oracle.h"

namespace {

bool is_type(const std::string& word) {
    for (const char* t : {"BYTE", "SBYTE", "DBYTE", "UDBYTE", "QBYTE", "UQBYTE", "POINT", "RECT",
                          "COLORVAL", "UNITS", "CHSIZE", "SCALE", "RATIO"})
        if (word == t) return true;
    return false;
}

std::string with_remark(std::string line, const std::string& remark) {
    line.pop_back(); // the line end
    if (remark.empty()) return line;
    // After position 80, or as far right as the 118 bytes of a line leave room for.
    std::size_t column = std::min<std::size_t>(80, 118 - 3 - remark.size());
    line.resize(std::max(line.size() + 2, column), ' ');
    return line + "// " + remark;
}

// The fixtures are written compactly: "UNITS hunit -120 // 120 dpi" is a data row and "ID: TS_TEXT"
// a header row, put into their columns here; every other line stands as it is.
std::string expand(const std::string& compact) {
    std::istringstream in(compact);
    std::string line, out;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second;
        std::string remark;
        const std::size_t slash = line.find(" // ");
        if (slash != std::string::npos) remark = line.substr(slash + 4);
        if (is_type(first)) {
            words >> third;
            out += with_remark(row(first, second, third), remark) + "\n";
        } else if (first == "ID:" || first == "LEN:" || first == "SUBID:" || first == "ATTR:") {
            out += with_remark(header(first, second), remark) + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

// The source without the lines that only narrate the offsets (and the two naming the file).
std::string without_offsets(const std::string& source) {
    std::istringstream in(source);
    std::string line, out;
    while (std::getline(in, line)) {
        const bool offset = line.size() > 13 && line.compare(0, 3, "// ") == 0 &&
                            line.find_first_not_of("0123456789abcdef", 3) == 11 &&
                            line.compare(11, 2, "  ") == 0;
        if (offset || line.rfind("// test.tad", 0) == 0 || line.rfind("//      1-8", 0) == 0)
            continue;
        out += line + "\n";
    }
    return out;
}

struct Fixture {
    const char* kind;
    const char* source; // UTF-8, compact, between BEGIN TAD and END TAD
    bool well_formed = true;
};

// clang-format off
const Fixture kFixtures[] = {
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
UQBYTE ratio 65536 // meaning not settled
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
UDBYTE pixel_mode 0x0000 // grey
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
UQBYTE plane_off 64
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

std::string framed(const std::string& body) {
    return "BEGIN TAD\n" + body + "END TAD\n";
}

// Number blocks that hold anything but application or image data, by the reason their comment
// gives.
std::vector<std::string> stray_arrays(const std::string& source) {
    std::vector<std::string> stray;
    std::istringstream in(source);
    std::string line, before;
    while (std::getline(in, line)) {
        if (line == "BEGIN ARRAY" && before.find("// application data") != 0 &&
            before.find("// image data") != 0)
            stray.push_back(before);
        before = line;
    }
    return stray;
}

TEST(SourceView, EveryKindOfSegmentReadsAsWrittenByHand) {
    for (const Fixture& f : kFixtures) {
        const std::string expected = sjis_of_utf8(expand(framed(f.source)));
        const Assembled tad = assemble_text(expected);
        ASSERT_EQ(tad.console, "") << f.kind << ": the expected source itself\n" << expected;
        const std::string source = source_view(tad.out);
        EXPECT_EQ(without_offsets(source), expected) << f.kind;
        const Assembled back = assemble_text(source);
        EXPECT_EQ(back.console, "") << f.kind;
        EXPECT_EQ(to_hex(back.out), to_hex(tad.out)) << f.kind;
        if (f.well_formed) {
            EXPECT_EQ(stray_arrays(source), std::vector<std::string>{}) << f.kind;
        }
    }
}

// Every line of a source is read whole by morvel (at most 118 bytes before its line feed).
std::string long_line(const std::string& source) {
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line))
        if (line.size() > 118) return line;
    return "";
}

void expect_exact(const std::string& tad, const std::string& source, const std::string& what) {
    const Assembled back = assemble_text(source);
    EXPECT_EQ(back.console, "") << what << "\n" << source;
    EXPECT_EQ(to_hex(back.out), to_hex(tad)) << what << "\n" << source;
    EXPECT_EQ(long_line(source), "") << what;
}

std::string words(std::initializer_list<unsigned> w) {
    std::string s;
    for (unsigned x : w) s += le16(x);
    return s;
}

std::string seg(unsigned id, const std::string& body) {
    return le16(0xFF00 | id) + le16(static_cast<unsigned>(body.size())) + body;
}

std::string fusen(unsigned attr, unsigned subid) {
    return {static_cast<char>(attr), static_cast<char>(subid)};
}

} // namespace

// Values that morvel reads its own way come out in the one spelling it reads back as their
// bytes, the value meant in the remark.
TEST(SourceView, SpellingsThatMorvelReadsBackExactly) {
    struct Case {
        const char* what;
        std::string tad;
        std::string row; // compact, as in the fixtures
    } cases[] = {
        {"a colour of all ones", seg(0xA2, fusen(0, 6) + words({0xFFFF, 0xFFFF})),
         "COLORVAL color -1 // 0xFFFFFFFF; mode 7; transparent"},
        {"a colour of 2^31", seg(0xA2, fusen(0, 6) + words({0x0000, 0x8000})),
         "COLORVAL color -2147483648 // 0x80000000; map index 0; transparent"},
        {"a colour just below 2^31", seg(0xA2, fusen(0, 6) + words({0xFFFF, 0x7FFF})),
         "COLORVAL color 0x7FFFFFFF // mode 7"},
        {"an unsigned 32-bit field of all ones",
         seg(0xE3, words({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF})),
         "UQBYTE ratio -1 // 0xFFFFFFFF; meaning not settled"},
        {"an unsigned 32-bit field of 2^31 - 1",
         seg(0xE3, words({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0x7FFF})),
         "UQBYTE ratio 2147483647 // meaning not settled"},
        {"negative rectangle members",
         seg(0xE1, words({0x8000, 0xFFFF, 0, 1, 0, 0, 0, 0, 0xFF88, 0xFF88, 0x21, 0})),
         "RECT view {32768,65535,0,1} // {-32768,-1,0,1}"},
        {"negative point members", seg(0xB0, fusen(0, 6) + words({1, 1, 0xFFFF, 0xFFF6})),
         "POINT point {65535,65526} // {-1,-10}"},
        {"a signed word at its limit", seg(0xA0, fusen(0, 5) + words({0x8000, 0x7FFF, 0, 0})),
         "DBYTE top -32768"},
        {"an unsigned word at its limit", seg(0xA0, fusen(0, 0) + words({65535, 0, 0, 0, 0, 0})),
         "UDBYTE length 65535"},
        {"units at their limit",
         seg(0xE1, words({0, 0, 0, 0, 0, 0, 0, 0, 0x8000, 0x7FFF, 0x21, 0})),
         "UNITS hunit -32768 // 32768 dpi"},
    };
    for (const Case& c : cases) {
        const std::string source = source_view(c.tad);
        EXPECT_NE(source.find(expand(c.row)), std::string::npos) << c.what << "\n" << source;
        expect_exact(c.tad, source, c.what);
    }
}

// In text, the codes that are mistakes by their mnemonic are hexadecimal words; JAP, JPX and ENG
// stand only as the last word of a language specifier.
TEST(SourceView, TextCodesAndLines) {
    const std::string tad = seg(0xE1, words({0, 0, 0, 0, 0, 0, 0, 0, 0xFF88, 0xFF88, 0x21, 0})) +
                            words({0x0000, 0x0020, 0x0021, 0x0022, 0x0080, 0x000A}) +
                            words({0xFEFE, 0x0021, 0xFEFE, 0x0022, 0xFEFE, 0x0080, 0x000D});
    const std::string source = source_view(tad);
    EXPECT_NE(source.find("\n0x0000 0x0020 0x0021 0x0022 0x0080 PAR\n"), std::string::npos)
        << source;
    EXPECT_NE(source.find("\n0xFEFE JAP 0xFEFE JPX 0xFEFE ENG LIN\n"), std::string::npos)
        << source;
    expect_exact(tad, source, "codes");

    // A paragraph longer than a line is broken at a character boundary, and only there.
    std::string para;
    for (int i = 0; i < 200; i++) para += le16(i % 3 == 0 ? 0x2422 : 0x1234); // あ, a token
    const std::string long_source = source_view(para + le16(0x000A));
    expect_exact(para + le16(0x000A), long_source, "a long paragraph");
    // 67 characters of 2 bytes and 133 tokens of 7 with their blank, then PAR: 1069 bytes, so
    // ten lines, each but the last filled to within a token of the limit.
    std::vector<std::string> lines;
    std::istringstream in(long_source);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("0x", 0) == 0 || line.rfind("\x82\xA0", 0) == 0) lines.push_back(line);
    ASSERT_EQ(lines.size(), 10u) << long_source;
    for (std::size_t i = 0; i + 1 < lines.size(); i++) EXPECT_GT(lines[i].size(), 110u) << i;
}

// Random bodies for every kind the walker decodes (random fields, counts that may not fit, extra
// bytes, overlays with random nested streams), whole and read in pieces: the source assembles to
// exactly the bytes, with no line morvel would cut.
TEST(SourceView, RandomBodiesOfEveryKindRoundTrip) {
    std::mt19937 engine(26);
    auto rng = [&engine] { return static_cast<unsigned>(engine()); };
    std::vector<std::pair<unsigned, int>> kinds;
    using morvel::tad::kAnySub;
    using morvel::tad::kNoFusen;
#define MORVEL_TEST_KIND(symbol, sub, name, fn) kinds.emplace_back(morvel::seg_id::symbol, sub);
    MORVEL_TAD_KINDS(MORVEL_TEST_KIND)
#undef MORVEL_TEST_KIND
    auto body_of = [&](unsigned id, int sub, bool nested) {
        std::string body;
        if (sub != kNoFusen)
            body += fusen(rng() & 0xFF, sub >= 0 ? static_cast<unsigned>(sub) : rng() & 0xFF);
        const unsigned n = rng() % 3 == 0 ? rng() % 90 : rng() % 24;
        for (unsigned k = 0; k < n; k++) {
            // Small numbers often, so that counts fit the body.
            body += static_cast<char>(rng() % 2 == 0 ? rng() % 4 : rng());
        }
        if (!nested && id == 0xA0 && sub == 3) {
            for (int k = static_cast<int>(rng() % 4); k > 0; k--) {
                const auto& [nid, nsub] = kinds[rng() % kinds.size()];
                std::string inner;
                if (nsub != kNoFusen) inner += fusen(0, nsub >= 0 ? static_cast<unsigned>(nsub) : 0);
                for (unsigned b = rng() % 20; b > 0; b--) inner += static_cast<char>(rng() % 3);
                body += seg(nid, inner) + words({0x2422, 0x000A});
            }
        }
        return body;
    };
    for (int round = 0; round < 3000; round++) {
        std::string tad;
        for (int i = static_cast<int>(rng() % 5) + 1; i > 0; i--) {
            const auto& [id, sub] = kinds[rng() % kinds.size()];
            const std::string body = body_of(id, sub, false);
            std::string whole = seg(id, body);
            if (rng() % 8 == 0) whole.resize(4 + body.size() / 2); // a body cut short
            tad += whole;
        }
        if (rng() % 10 == 0) tad += static_cast<char>(rng());
        for (std::size_t limit : {morvel::tad::kBodyLimit, std::size_t{16}}) {
            morvel::StringOutput out;
            morvel::Writer w(out);
            morvel::MemoryInput in(tad);
            morvel::tad::WalkOptions walk;
            walk.body_limit = limit;
            morvel::dump::source(in, "test.tad", w, walk);
            w.flush();
            expect_exact(tad, out.bytes, "round " + std::to_string(round));
        }
        if (HasFailure()) return;
    }
}
