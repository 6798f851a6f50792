// Character references: every row of the table against the Latin-1 character it stands for.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "src/sptable.h"
#include "tests/support/harness.h"
#include "tests/support/oracle.h"

using namespace morvel;

namespace {

// UTF-8 of a Latin-1 character.
std::string latin1_utf8(int c) {
    // The shift binds tighter than the |, so the lead byte is 0xC0 | (c >> 6). For 161 (0xA1) that
    // gives 0xC0 | 2 = 0xC2, and the trail byte is 0x80 | 0x21 = 0xA1. Two bytes are enough
    // because no character here is above 255.
    return c < 0x80 ? std::string(1, static_cast<char>(c))
                    : std::string{static_cast<char>(0xC0 | c >> 6),
                                  static_cast<char>(0x80 | (c & 0x3F))};
}

// The HTML names of the Latin-1 characters that the table names.
const std::pair<int, const char*> kNamed[] = {
    {62, "gt"},      {60, "lt"},      {38, "amp"},     {34, "quot"},    {169, "copy"},
    {174, "reg"},    {192, "Agrave"}, {193, "Aacute"}, {194, "Acirc"},  {195, "Atilde"},
    {196, "Auml"},   {197, "Aring"},  {198, "AElig"},  {199, "Ccedil"}, {200, "Egrave"},
    {201, "Eacute"}, {202, "Ecirc"},  {203, "Euml"},   {204, "Igrave"}, {205, "Iacute"},
    {206, "Icirc"},  {207, "Iuml"},   {208, "ETH"},    {209, "Ntilde"}, {210, "Ograve"},
    {211, "Oacute"}, {212, "Ocirc"},  {213, "Otilde"}, {214, "Ouml"},   {216, "Oslash"},
    {217, "Ugrave"}, {218, "Uacute"}, {219, "Ucirc"},  {220, "Uuml"},   {221, "Yacute"},
    {222, "THORN"},  {223, "szlig"},  {224, "agrave"}, {225, "aacute"}, {226, "acirc"},
    {227, "atilde"}, {228, "auml"},   {229, "aring"},  {230, "aelig"},  {231, "ccedil"},
    {232, "egrave"}, {233, "eacute"}, {234, "ecirc"},  {235, "euml"},   {236, "igrave"},
    {237, "iacute"}, {238, "icirc"},  {239, "iuml"},   {240, "eth"},    {241, "ntilde"},
    {242, "ograve"}, {243, "oacute"}, {244, "ocirc"},  {245, "otilde"}, {246, "ouml"},
    {248, "oslash"}, {249, "ugrave"}, {250, "uacute"}, {251, "ucirc"},  {252, "uuml"},
    {253, "yacute"}, {254, "thorn"},  {255, "yuml"},
};

// Characters the table gives a near character for, with that character.
const std::pair<int, const char*> kNear[] = {
    {62, "＞"}, {60, "＜"},  {38, "＆"}, {34, "“"},  {171, "≪"},
    {187, "≫"}, {165, "￥"}, {208, "Đ"}, {240, "đ"},
};
// The currency sign has a code of its own in the table, in a cell that JIS X 0212 leaves empty.
constexpr int kCurrencySign = 164;
constexpr std::uint16_t kCurrencySignCode = 0xA27D;

// Latin-1 characters without a code in the table.
const std::set<int> kNoCode = {170, 173, 175, 176, 178, 179, 180, 181,
                               183, 184, 185, 186, 188, 189, 190};

// The exceptions are tested before the plain conversion, which would otherwise be given the
// character itself: 208 has to go through its near character Đ, not through its own UTF-8. The
// three groups of exceptions share no character, so their order among themselves is free. 161 is
// in none of them and is converted from its bytes C2 A1.
std::uint16_t expected_code(int c) {
    if (kNoCode.count(c)) return 0;
    if (c == kCurrencySign) return kCurrencySignCode;
    for (auto [ch, near] : kNear)
        if (ch == c) return jis_of_utf8(near);
    return jis_of_utf8(latin1_utf8(c));
}

TCODE lookup(const std::string& token, DBYTE* hit) {
    // Preset to a value no case expects, so a miss passes only if hit_sp_table itself stores 0.
    TCODE tc = 0xFFFF;
    *hit = hit_sp_table(token.c_str(), &tc);
    return tc;
}

} // namespace

TEST(CharacterReference, EveryDecimalFormAgainstIconv) {
    for (int c = 161; c <= 255; c++) {
        char token[16];
        std::snprintf(token, sizeof token, "&#%d;", c);
        DBYTE hit = 0;
        TCODE tc = lookup(token, &hit);
        EXPECT_EQ(tc, expected_code(c)) << token;
        // The hit flag has to agree with the code: a character whose code is 0 counts as not
        // found.
        EXPECT_EQ(hit, tc != 0 ? 1 : 0) << token;
    }
}

TEST(CharacterReference, EveryNamedFormAgainstIconv) {
    for (auto [c, name] : kNamed) {
        DBYTE hit = 0;
        TCODE tc = lookup(std::string("&") + name + ";", &hit);
        EXPECT_EQ(tc, expected_code(c)) << name;
        // No named character is in kNoCode, so each of them must hit.
        EXPECT_EQ(hit, 1) << name;
    }
    // And the table names nothing beyond them.
    std::set<std::string> expected, named;
    // Comparing whole sets catches a name missing from the table as well as an extra one. Rows
    // with an empty mnemonic are skipped.
    for (auto [c, name] : kNamed) expected.insert(std::string("&") + name + ";");
    for (const SP_TABLE& row : spt)
        if (row.mnemonic[0] != '\0') named.insert(row.mnemonic);
    EXPECT_EQ(named, expected);
}

// What the cases pin down: text after the semicolon is ignored, the semicolon and the ampersand
// are required, and case matters, so ETH and eth give different codes. A leading zero, a
// hexadecimal form and the numbers of ASCII characters all miss.
TEST(CharacterReference, Lookups) {
    struct Case {
        const char* token;
        TCODE tc;
        DBYTE hit;
    } cases[] = {
        {"&#161;abc", 0xA242, 1},
        {"&#161;\n", 0xA242, 1},
        {"&#170;", 0, 0},
        {"&#62;", 0, 0},
        {"&#38;", 0, 0},
        {"&#34;", 0, 0},
        {"&COPY;", 0, 0},
        {"&Copy;", 0, 0},
        {"&Eth;", 0, 0},
        {"&ETH;", 0xA922, 1},
        {"&eth;", 0xA942, 1},
        {"&#16", 0, 0},
        {"&copy", 0, 0},
        {"&#0161;", 0, 0},
        {"&#x41;", 0, 0},
        {"amp;", 0, 0},
        {"&", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        DBYTE hit = 0;
        EXPECT_EQ(lookup(c.token, &hit), c.tc) << c.token;
        EXPECT_EQ(hit, c.hit) << c.token;
    }
}
