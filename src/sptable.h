// Character references of text blocks: the HTML forms of the Latin-1 characters and their TRON
// codes.
#pragma once

#include "src/types.h"

namespace morvel {

struct SP_TABLE {
    const char* decimal;  // "&#161;" ...; empty where the row has none
    const char* mnemonic; // "&copy;" ...; empty where the row has none
    TCODE tc;             // 0: recognised, but the character has no code
};

// Rows 1 to 4 have only a named form; the others are the decimal forms "&#161;" to "&#255;" in
// order. Some rows give a near character: full-width forms of > < & and a curved quotation mark,
// and the much-less-than and much-greater-than signs for the two double angle quotation marks.
inline constexpr SP_TABLE spt[99] = {
    {"", "&gt;", 0x2164},           // >
    {"", "&lt;", 0x2163},           // <
    {"", "&amp;", 0x2175},          // &
    {"", "&quot;", 0x2148},         // quotation mark
    {"&#161;", "", 0xA242},         // ¡
    {"&#162;", "", 0x2171},         // ¢
    {"&#163;", "", 0x2172},         // £
    {"&#164;", "", 0xA27D},         // ¤
    {"&#165;", "", 0x216F},         // ¥
    {"&#166;", "", 0xA243},         // ¦
    {"&#167;", "", 0x2178},         // §
    {"&#168;", "", 0x212F},         // ¨
    {"&#169;", "&copy;", 0xA26D},   // ©
    {"&#170;", "", 0x0000},         // ª
    {"&#171;", "", 0x2263},         // «
    {"&#172;", "", 0x224C},         // ¬
    {"&#173;", "", 0x0000},         // soft hyphen
    {"&#174;", "&reg;", 0xA26E},    // ®
    {"&#175;", "", 0x0000},         // ¯
    {"&#176;", "", 0x0000},         // °
    {"&#177;", "", 0x215E},         // ±
    {"&#178;", "", 0x0000},         // ²
    {"&#179;", "", 0x0000},         // ³
    {"&#180;", "", 0x0000},         // ´
    {"&#181;", "", 0x0000},         // µ
    {"&#182;", "", 0x2279},         // ¶
    {"&#183;", "", 0x0000},         // ·
    {"&#184;", "", 0x0000},         // ¸
    {"&#185;", "", 0x0000},         // ¹
    {"&#186;", "", 0x0000},         // º
    {"&#187;", "", 0x2264},         // »
    {"&#188;", "", 0x0000},         // ¼
    {"&#189;", "", 0x0000},         // ½
    {"&#190;", "", 0x0000},         // ¾
    {"&#191;", "", 0xA244},         // ¿
    {"&#192;", "&Agrave;", 0xAA22}, // À
    {"&#193;", "&Aacute;", 0xAA21}, // Á
    {"&#194;", "&Acirc;", 0xAA24},  // Â
    {"&#195;", "&Atilde;", 0xAA2A}, // Ã
    {"&#196;", "&Auml;", 0xAA23},   // Ä
    {"&#197;", "&Aring;", 0xAA29},  // Å
    {"&#198;", "&AElig;", 0xA921},  // Æ
    {"&#199;", "&Ccedil;", 0xAA2E}, // Ç
    {"&#200;", "&Egrave;", 0xAA32}, // È
    {"&#201;", "&Eacute;", 0xAA31}, // É
    {"&#202;", "&Ecirc;", 0xAA34},  // Ê
    {"&#203;", "&Euml;", 0xAA33},   // Ë
    {"&#204;", "&Igrave;", 0xAA40}, // Ì
    {"&#205;", "&Iacute;", 0xAA3F}, // Í
    {"&#206;", "&Icirc;", 0xAA42},  // Î
    {"&#207;", "&Iuml;", 0xAA41},   // Ï
    {"&#208;", "&ETH;", 0xA922},    // Ð
    {"&#209;", "&Ntilde;", 0xAA50}, // Ñ
    {"&#210;", "&Ograve;", 0xAA52}, // Ò
    {"&#211;", "&Oacute;", 0xAA51}, // Ó
    {"&#212;", "&Ocirc;", 0xAA54},  // Ô
    {"&#213;", "&Otilde;", 0xAA58}, // Õ
    {"&#214;", "&Ouml;", 0xAA53},   // Ö
    {"&#215;", "", 0x215F},         // ×
    {"&#216;", "&Oslash;", 0xA92C}, // Ø
    {"&#217;", "&Ugrave;", 0xAA63}, // Ù
    {"&#218;", "&Uacute;", 0xAA62}, // Ú
    {"&#219;", "&Ucirc;", 0xAA65},  // Û
    {"&#220;", "&Uuml;", 0xAA64},   // Ü
    {"&#221;", "&Yacute;", 0xAA72}, // Ý
    {"&#222;", "&THORN;", 0xA930},  // Þ
    {"&#223;", "&szlig;", 0xA94E},  // ß
    {"&#224;", "&agrave;", 0xAB22}, // à
    {"&#225;", "&aacute;", 0xAB21}, // á
    {"&#226;", "&acirc;", 0xAB24},  // â
    {"&#227;", "&atilde;", 0xAB2A}, // ã
    {"&#228;", "&auml;", 0xAB23},   // ä
    {"&#229;", "&aring;", 0xAB29},  // å
    {"&#230;", "&aelig;", 0xA941},  // æ
    {"&#231;", "&ccedil;", 0xAB2E}, // ç
    {"&#232;", "&egrave;", 0xAB32}, // è
    {"&#233;", "&eacute;", 0xAB31}, // é
    {"&#234;", "&ecirc;", 0xAB34},  // ê
    {"&#235;", "&euml;", 0xAB33},   // ë
    {"&#236;", "&igrave;", 0xAB40}, // ì
    {"&#237;", "&iacute;", 0xAB3F}, // í
    {"&#238;", "&icirc;", 0xAB42},  // î
    {"&#239;", "&iuml;", 0xAB41},   // ï
    {"&#240;", "&eth;", 0xA942},    // ð
    {"&#241;", "&ntilde;", 0xAB50}, // ñ
    {"&#242;", "&ograve;", 0xAB52}, // ò
    {"&#243;", "&oacute;", 0xAB51}, // ó
    {"&#244;", "&ocirc;", 0xAB54},  // ô
    {"&#245;", "&otilde;", 0xAB58}, // õ
    {"&#246;", "&ouml;", 0xAB53},   // ö
    {"&#247;", "", 0x2160},         // ÷
    {"&#248;", "&oslash;", 0xA94C}, // ø
    {"&#249;", "&ugrave;", 0xAB63}, // ù
    {"&#250;", "&uacute;", 0xAB62}, // ú
    {"&#251;", "&ucirc;", 0xAB65},  // û
    {"&#252;", "&uuml;", 0xAB64},   // ü
    {"&#253;", "&yacute;", 0xAB72}, // ý
    {"&#254;", "&thorn;", 0xA950},  // þ
    {"&#255;", "&yuml;", 0xAB73},   // ÿ
};

// The row of the table that a code stands for (the first row with that code), or -1 when the code
// is no row's code. The table has no row for the code 0.
int reference_row(TCODE code);
// The reference for a code of the table: its named form where the row has one, else its decimal
// form; nullptr for any other code.
const char* reference_of(TCODE code);
// The Latin-1 character that a code of the table stands for, or -1.
int latin1_of_code(TCODE code);

// Looks the token symbol up: the chosen column (decimal when symbol begins with "&#", else named)
// must match the beginning of symbol, semicolon included and letter case significant. Sets *tc
// to the row's code; returns 1 when a row matches and its code is not 0, else 0.
DBYTE hit_sp_table(const char* symbol, TCODE* tc);

} // namespace morvel
