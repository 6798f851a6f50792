// The zone tables of plane 1, each made once with the system's iconv from the bytes of the
// matching legacy encoding, and the direct Unicode planes.
#include "tad/charset.h"

#include <iconv.h>

#include "src/sjis.h"
#include "src/sptable.h"

namespace morvel::tad {

namespace {

constexpr int kCells = 94 * 94;
// Each start is the one before plus the size of the zone between: A has 94 * 94 cells, B 126 * 94
// and C 94 * 126; D's 126 * 126 give the end.
constexpr int kZoneB = 8836, kZoneC = 20680, kZoneD = 32524, kZoneEnd = 48400;
constexpr std::uint16_t kUnicodeLow = 0x30, kUnicodeHigh = 0x31; // planes 16 and 17
constexpr std::uint32_t kPlane17Base = 0xAC00;

// One zone's 94 x 94 cells as Unicode scalar values (-1: none). bytes(cell, out) gives the
// legacy encoding of a cell and its length, 0 when the cell has none.
struct ZoneTable {
    std::int32_t cp[kCells];
    template <typename Bytes>
    ZoneTable(const char* encoding, Bytes bytes) {
        // Filled before iconv is opened, so a system without this encoding leaves a table with no
        // characters instead of an error.
        for (std::int32_t& c : cp) c = -1;
        // The byte order is named because plain UTF-32 may put a byte order mark first, which
        // would break the test for exactly four output bytes.
        iconv_t cd = iconv_open("UTF-32LE", encoding);
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (int cell = 0; cell < kCells; cell++) {
            char in[4];
            const std::size_t n = bytes(cell, in);
            if (n == 0) continue;
            unsigned char outbuf[8];
            char* ip = in;
            std::size_t il = n;
            char* op = reinterpret_cast<char*>(outbuf);
            std::size_t ol = sizeof outbuf;
            const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
            // Puts the converter back in its initial state, so that a cell that failed or ended
            // halfway cannot affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Exactly one character, and not the replacement character.
            if (!ok || il != 0 || ol != sizeof outbuf - 4) continue;
            // The bytes are joined low first, whatever the machine's own order; the last is cast
            // before its shift so that it cannot reach the sign bit of an int.
            const std::uint32_t v = outbuf[0] | outbuf[1] << 8 | outbuf[2] << 16 |
                                    static_cast<std::uint32_t>(outbuf[3]) << 24;
            if (v != 0xFFFD) cp[cell] = static_cast<std::int32_t>(v);
        }
        iconv_close(cd);
    }
};

// Row and cell 0-93 of a cell index.
unsigned row_of(int cell) {
    return static_cast<unsigned>(cell / 94);
}
unsigned col_of(int cell) {
    return static_cast<unsigned>(cell % 94);
}

std::size_t shift_jis_bytes(int cell, char* out) {
    // The cell as a JIS code, row in the high byte: cell 0 is 0x2121 and cell 94, the first of the
    // second row, is 0x2221.
    const auto jis = static_cast<std::uint16_t>((row_of(cell) + 0x21) << 8 | (col_of(cell) + 0x21));
    const std::uint16_t sjis = jistojms(jis);
    out[0] = static_cast<char>(sjis >> 8);
    out[1] = static_cast<char>(sjis & 0xFF);
    return 2;
}

// EUC: each byte is the row or cell plus 0xA1.
std::size_t euc_bytes(int cell, char* out) {
    out[0] = static_cast<char>(row_of(cell) + 0xA1);
    out[1] = static_cast<char>(col_of(cell) + 0xA1);
    return 2;
}

// In EUC-JP the byte 0x8F announces a JIS X 0212 character, so these cells take three bytes,
// within the four the table's constructor provides.
std::size_t jis_x0212_bytes(int cell, char* out) {
    out[0] = static_cast<char>(0x8F);
    return 1 + euc_bytes(cell, out + 1);
}

// Both tables are built at the first call, whichever charset it asks for. Initialization of a
// local static is thread-safe, and the tables are only read afterwards.
const ZoneTable& zone_a(Charset charset) {
    static const ZoneTable jis("SHIFT_JIS", shift_jis_bytes);
    static const ZoneTable cp932("CP932", shift_jis_bytes);
    return charset == Charset::cp932 ? cp932 : jis;
}
const ZoneTable& zone_b() {
    static const ZoneTable t("EUC-JP", jis_x0212_bytes);
    return t;
}
const ZoneTable& zone_c() {
    static const ZoneTable t("GB2312", euc_bytes);
    return t;
}
const ZoneTable& zone_d() {
    static const ZoneTable t("EUC-KR", euc_bytes);
    return t;
}

// C and D zones count 126 cells a row; GB 2312 and KS X 1001 are read as rows of 94 from the
// zone's start (D from high byte 0xB7).
std::int32_t ninety_four(const ZoneTable& t, unsigned p) {
    // The bound matters because a zone has more codes than the table has cells: zone C counts
    // 11844, so its last 3008 have no character here.
    return p < static_cast<unsigned>(kCells) ? t.cp[p] : -1;
}

// Picks the table from the linear index, which must be tested in rising order since each branch
// checks only its upper end. A code without a table entry, even one outside the zones, still gets
// the Latin-1 lookup at the end.
std::int32_t plane1(Charset charset, std::uint16_t code) {
    const unsigned hi = code >> 8, lo = code & 0xFF;
    std::int32_t cp = -1;
    const int linear = zone_linear(code);
    if (linear < 0) {
        cp = -1;
    } else if (linear < kZoneB) {
        cp = zone_a(charset).cp[linear];
    } else if (linear < kZoneC) {
        // Rows below 0xA1 belong to the zone but not to the table. The highest code, 0xFD7E, gives
        // 92 * 94 + 93 = 8741, inside the 8836 cells.
        cp = hi >= 0xA1 ? zone_b().cp[(hi - 0xA1) * 94 + (lo - 0x21)] : -1;
    } else if (linear < kZoneD) {
        cp = ninety_four(zone_c(), static_cast<unsigned>(linear - kZoneC));
    } else if (hi >= 0xB7) {
        // Counted from row 0xB7 rather than from the zone's start: 0xB880 gives 126, which the
        // table reads as row 1, cell 32. Row 0xFD runs past the last cell, which ninety_four
        // answers with -1.
        cp = ninety_four(zone_d(), (hi - 0xB7) * 126 + (lo - 0x80));
    }
    // morvel's own character references that no table has (its Latin-1 letters).
    if (cp < 0) cp = latin1_of_code(code);
    return cp;
}

} // namespace

namespace {

// ASCII letters compared without their case, whatever the locale.
bool same_name(const char* a, const char* lower) {
    // Only the first name is folded, so the second must be given in lower case.
    for (; *a != '\0' && *lower != '\0'; a++, lower++) {
        const char c = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        if (c != *lower) return false;
    }
    // True only when both ended together; a name that is merely the beginning of the other, as
    // "ji" of "jis", is refused.
    return *a == *lower;
}

} // namespace

// On false, out keeps the value it had.
bool charset_by_name(const char* name, Charset& out) {
    if (same_name(name, "jis")) {
        out = Charset::jis;
    } else if (same_name(name, "cp932")) {
        out = Charset::cp932;
    } else {
        return false;
    }
    return true;
}

Control control_of(std::uint16_t code) {
    switch (code) {
    case 0x0009:
        return Control::tab;
    case 0x000A:
        return Control::paragraph;
    case 0x000B:
        return Control::column;
    case 0x000C:
        return Control::page;
    case 0x000D:
        return Control::line;
    default:
        return Control::none;
    }
}

// The two byte ranges leave out 0x7F, and their four combinations are the zones. The first codes
// 0x2121, 0x8021, 0x2180 and 0x8080 give 0, 8836, 20680 and 32524; the last, 0xFDFD, gives 48399.
int zone_linear(std::uint16_t code) {
    const int hi = code >> 8, lo = code & 0xFF;
    const bool hi_a = hi >= 0x21 && hi <= 0x7E, hi_b = hi >= 0x80 && hi <= 0xFD;
    const bool lo_a = lo >= 0x21 && lo <= 0x7E, lo_c = lo >= 0x80 && lo <= 0xFD;
    if (hi_a && lo_a) return (hi - 0x21) * 94 + (lo - 0x21);
    if (hi_b && lo_a) return kZoneB + (hi - 0x80) * 94 + (lo - 0x21);
    if (hi_a && lo_c) return kZoneC + (hi - 0x21) * 126 + (lo - 0x80);
    if (hi_b && lo_c) return kZoneD + (hi - 0x80) * 126 + (lo - 0x80);
    return -1;
}

int plane_number(const Plane& plane) {
    if (plane.iter != 0 || plane.code > 0xFF) return -1;
    return static_cast<int>(plane.code) - 0x21 + 1;
}

// Controls are refused before the plane is looked at, since they mean the same in each one;
// callers tell them apart with control_of.
std::int32_t CodeMap::unicode(const Plane& plane, std::uint16_t code) const {
    if (plane.iter != 0 || control_of(code) != Control::none) return -1;
    if (plane.code == kSystemPlane.code) return plane1(charset_, code);
    if (plane.code != kUnicodeLow && plane.code != kUnicodeHigh) return -1;
    const int linear = zone_linear(code);
    if (linear < 0) return -1;
    const std::uint32_t cp = plane.code == kUnicodeLow
                                 ? static_cast<std::uint32_t>(linear)
                                 : kPlane17Base + static_cast<std::uint32_t>(linear);
    // The low plane stops at U+ABFF, where the high one takes over, so no character has two codes.
    // In the high plane the index may reach 21503, which is U+FFFF; the surrogates can come up
    // only there.
    const bool in_plane = plane.code == kUnicodeLow ? cp < kPlane17Base : cp <= 0xFFFF;
    if (!in_plane || (cp >= 0xD800 && cp <= 0xDFFF)) return -1; // no surrogates
    static_assert(kZoneEnd < 0x10000);
    return static_cast<std::int32_t>(cp);
}

int CodeMap::utf8(const Plane& plane, std::uint16_t code, char* out) const {
    const std::int32_t cp = unicode(plane, code);
    // The text is ended with a NUL on both paths, so a caller may print out without looking at the
    // length; out needs room for five bytes.
    if (cp < 0) {
        out[0] = '\0';
        return 0;
    }
    const int n = encode_utf8(static_cast<std::uint32_t>(cp), out);
    out[n] = '\0';
    return n;
}

// The value must be a Unicode scalar value, as no range is checked, and no NUL is added. The first
// byte's high bits tell the length and each later byte carries six bits: U+3042 becomes E3 81 82.
int encode_utf8(std::uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | cp >> 6);
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | cp >> 12);
        out[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | cp >> 18);
    out[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

} // namespace morvel::tad
