// Value types and widths, the number syntax, drawing modes and bracket lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "src/asm.h"
#include "src/number.h"
#include "src/reader.h"
#include "src/stream.h"
#include "tests/kernels_check.h"
#include "tests/support/harness.h"
#include "tests/support/run_cases.h"

namespace {

// The bytes a single data row writes inside a segment, and its console text.
Assembled one_row(const std::string& type, const std::string& name, const std::string& value) {
    return assemble_text("BEGIN SEGMENT\n" + row(type, name, value));
}

// An assembler whose columns the test fills in itself, for calling the value readers directly.
struct ColumnRig {
    // Members are constructed in the order of declaration, and each one here takes references to
    // earlier ones. Moving the assembler above its reader, writer or listener would hand it
    // objects that do not exist yet.
    morvel::MemoryInput in{""};
    morvel::Reader reader{in};
    morvel::StringOutput out, con_out;
    morvel::Writer out_w{out}, con_w{con_out};
    morvel::ConsoleListener messages{con_w};
    morvel::Asm a{reader, out_w, messages};

    // The value column as select_val leaves it (at most its width, terminated), with digits
    // behind the terminator, which no reading may take.
    void set_value(const std::string& v) {
        std::memset(a.vvalue, '9', sizeof a.vvalue);
        // The cap keeps room for the terminator and at least eight of the nines behind it. A
        // longer value is cut without notice, so a test text beyond this length checks only its
        // beginning.
        const std::size_t n = std::min(v.size(), sizeof a.vvalue - 9);
        std::memcpy(a.vvalue, v.data(), n);
        a.vvalue[n] = '\0';
    }
};

} // namespace

TEST(NumberSyntax, Readings) {
    // A leading 0 means octal, so "017" is 15, while "08" stops at once and gives 0. A sign must
    // touch its digits. Values beyond 32 bits stop at the nearest limit, which makes 0xFFFFFFFF
    // INT_MAX and not -1. The last text is split in two because "\x40" followed directly by 5
    // would be read as one longer hex escape.
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"12", 12},
        {"0x1f", 31},
        {"0X1F", 31},
        {"017", 15},
        {"08", 0},
        {"09", 0},
        {"010", 8},
        {"+5", 5},
        {"- 5", 0},
        {"+ 5", 0},
        {"   42", 42},
        {"\t\n\v\f\r42", 42},
        {"12abc", 12},
        {"12 remark", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {"-0", 0},
        {"0", 0},
        {"0x", 0},
        {"0xg", 0},
        {"-0x10", -16},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"4294967295", INT_MAX},
        {"0xFFFFFFFF", INT_MAX},
        {"-1", -1},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
        {"0x7fffffff", INT_MAX},
        {"037777777777", INT_MAX},
        {"\x81\x40"
         "5",
         0},
    };
    for (const Case& c : cases) EXPECT_EQ(morvel::read_number(c.text), c.value) << c.text;
}

TEST(ValueType, WidthsAndTruncation) {
    // The number is read first and cut to the type's width afterwards, low byte first: 300 is
    // 0x012C, so DBYTE writes 2C 01 and CHAR only 2C. UQBYTE shows the order of the steps, since
    // 4294967295 has already been limited to 0x7FFFFFFF before it is written.
    struct Case {
        const char* type;
        const char* value;
        const char* bytes;
    } cases[] = {
        {"DBYTE", "300", "2C 01"},
        {"CHAR", "300", "2C"},
        {"SBYTE", "-1", "FF"},
        {"BYTE", "-1", "FF"},
        {"UDBYTE", "-1", "FF FF"},
        {"QBYTE", "0x121", "21 01 00 00"},
        {"QBYTE", "-2", "FE FF FF FF"},
        {"UQBYTE", "4294967295", "FF FF FF 7F"},
        {"COLORVAL", "-1", "FF FF FF FF"},
        {"UNITS", "-120", "88 FF"},
        {"CHSIZE", "0x10000", "00 00"},
        {"SCALE", "0x8000", "00 80"},
        {"RATIO", "0x0102", "02 01"},
        {"POINT", "{10,20}", "0A 00 14 00"},
        {"RECT", "{1,2,3,4}", "01 00 02 00 03 00 04 00"},
    };
    for (const Case& c : cases) {
        Assembled r = one_row(c.type, "x", c.value);
        EXPECT_EQ(to_hex(r.out), c.bytes) << c.type << " " << c.value;
        // Losing high bits in a narrow type is not reported.
        EXPECT_EQ(r.console, "") << c.type;
    }
}

TEST(ValueType, UnknownTypeNames) {
    const std::string unknown = "err 00002:not found type?\n";
    const std::string seg = "BEGIN SEGMENT\n";
    run_cases({
        {"lower case", seg + row("byte", "", "5"), "", unknown, 1},
        {"a name running into position 17",
         seg + std::string(8, ' ') + "BYTE    xx" + std::string(15, ' ') + "5\n", "", unknown, 1},
        {"cut short by the line end", seg + std::string(8, ' ') + "BYTE\n", "", unknown, 1},
        {"shifted by a leading tab", seg + "\tBYTE     x              5\n", "", unknown, 1},
        {"a directive one position too far right", seg + " END SEGMENT\n", "", unknown, 1},
        {"only the known row writes", seg + row("BYTE", "", "5") + row("WORD", "", "6"), "05",
         "err 00003:not found type?\n", 1},
    });
}

TEST(ValueType, RowsOutsideASegmentAreIgnored) {
    // The unknown type name gives no message here, although inside a segment it would.
    Assembled r = assemble_text(row("BYTE", "", "5") + row("nonsense", "", "") + "random words\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.console, "");
}

TEST(ValueType, ColumnsPast80ChangeNothing) {
    std::string line = row("DBYTE", "w", "7");
    // The line end is taken off so that the row can be filled with spaces to exactly 80 columns,
    // with the extra text starting in column 81. If that text were read, the value or the console
    // output would change.
    line.pop_back();
    line += std::string(80 - line.size(), ' ') + "0x1234 junk\n";
    Assembled r = assemble_text("BEGIN SEGMENT\n" + line);
    EXPECT_EQ(to_hex(r.out), "07 00");
    EXPECT_EQ(r.console, "");
}

TEST(DrawingMode, Names) {
    // A mode is recognised by how the value begins, in either case, so "ORANGE" counts as OR.
    // "XORN" must still give 05 and not the 01 of XOR, so the longer name has to win. The field
    // name only needs to begin with "mode": "mode2" qualifies, "gmode" does not. A value that is
    // no mode is read as a number, which makes " XOR" 0.
    struct Case {
        const char* name;
        const char* value;
        const char* byte;
    } cases[] = {
        {"mode", "XOR", "01"},    {"mode", "xor", "01"},   {"mode", "XORN", "05"},
        {"mode", "ORN", "06"},    {"mode", "ANDN", "07"},  {"mode", "AND", "03"},
        {"mode", "CPYN", "04"},   {"mode", "STORE", "00"}, {"mode", "OR", "02"},
        {"mode", "ORANGE", "02"}, {"mode", "3", "03"},     {"mode", "300", "2C"},
        {"mode", " XOR", "00"},   {"MODE_A", "XOR", "01"}, {"mode2", "and", "03"},
        {"gmode", "XOR", "00"},   {"name", "XOR", "00"},   {"Mode", "cpyn", "04"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_hex(one_row("BYTE", c.name, c.value).out), c.byte) << c.name << " " << c.value;
    }
    // Only BYTE rows take drawing modes.
    EXPECT_EQ(to_hex(one_row("DBYTE", "mode", "XOR").out), "00 00");
}

TEST(BracketList, Readings) {
    // Numbers missing from the list are 0 and surplus ones are dropped. An "x" ends a run, so
    // {0x10} is 0 and 10, but an inner "{" does not, so {1{2} is 12. Each number is cut to 16
    // bits: 70000 is 0x11170 and leaves 70 11, and 65526 gives the same bytes as -10.
    struct Case {
        const char* type;
        std::string value;
        const char* bytes;
    } cases[] = {
        {"POINT", "{10,20}", "0A 00 14 00"},
        {"POINT", "{ 10 , 20 }", "0A 00 14 00"},
        {"POINT", "10 20", "0A 00 14 00"},
        {"POINT", "{-10,5}", "0A 00 05 00"},
        {"POINT", "{65526,5}", "F6 FF 05 00"},
        {"POINT", "{010,20}", "08 00 14 00"},
        {"POINT", "{08,1}", "00 00 01 00"},
        {"POINT", "{0x10}", "00 00 0A 00"},
        {"POINT", "{1{2}", "0C 00 00 00"},
        {"POINT", "{1,2} 3", "01 00 02 00"},
        {"POINT", "{}", "00 00 00 00"},
        {"POINT", "{1,2,3}", "01 00 02 00"},
        {"POINT", "{70000,1}", "70 11 01 00"},
        {"RECT", "{5}", "05 00 00 00 00 00 00 00"},
        {"RECT", "1 2 3 4 5 6 7 8 9 10 11", "01 00 02 00 03 00 04 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_hex(one_row(c.type, "", c.value).out), c.bytes) << c.type << " " << c.value;
    }
    // The last run of a file without a final line end is still read.
    std::string src = "BEGIN SEGMENT\n" + row("POINT", "", "{1,2");
    // Takes off the line end that row adds, so the source stops right after the digit 2.
    src.pop_back();
    EXPECT_EQ(to_hex(assemble_text(src).out), "01 00 02 00");
}

TEST(BracketList, EleventhNumberIsDropped) {
    // A list longer than ten numbers must not disturb the row or what follows it.
    Assembled r = assemble_text("BEGIN SEGMENT\n" +
                                row("RECT", "", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18") +
                                row("BYTE", "", "9"));
    EXPECT_EQ(to_hex(r.out), "01 00 02 00 03 00 04 00 09");
}

TEST(LenRow, SwitchesTheCountOn) {
    // A LEN: row read as a drawing mode declares the mode as its length and counts nothing.
    Assembled r = assemble_text("BEGIN SEGMENT\nID:     BYTE      mode           0xE1\n"
                                "LEN:    BYTE      mode           XORN\n" +
                                row("BYTE", "", "1") + "END SEGMENT\n");
    // E1 comes from the ID row. The length follows as FF 05 00, where 5 is the number of the mode
    // XORN, and the last byte is the row's 1. Only one byte follows a declared length of 5, and
    // the console stays empty.
    EXPECT_EQ(to_hex(r.out), "E1 FF 05 00 01");
    EXPECT_EQ(r.console, "");
}

TEST(BracketList, EveryListReadsAsByteAtATime) {
    // The common lists ("{" and short runs between commas) take a quicker reading than the
    // others; both must give the numbers and the last run of the byte-at-a-time reading.
    std::vector<std::string> lists = {
        "{1060,1714}",
        "{1,2,640,480}",
        "{0,1}",
        "{1,0}",
        "{1234567,7654321}",
        "{12345678,1}",
        "{1,2,3,4,5,6,7,8,9,10}",
        "{1,2,3,4,5,6,7,8,9,10,11}",
        "{1,2}junk",
        "{1,2",
        "{1,,2}",
        "{1;2}",
        "{1,{2}",
        "{1{2,3}",
        "{ 1,2}",
        "{1 ,2}",
        "{-1,2}",
        "{1,2} {3}",
        "{99999999999,1}",
        "{4294967296,5}",
        "{017,018}",
        "{}",
        "{",
        "{,}",
        "1,2",
        "{1,2,}",
    };
    // The fixed seed makes the same 4000 lists on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    const char alphabet[] = "{},0123456789 -x";
    for (int k = 0; k < 4000; k++) {
        std::string v;
        if (k % 2 == 0) {
            // A well-formed list of one to eleven numbers of one to nine digits.
            v = "{";
            // Up to eleven numbers, one more than the row of ten that a list may hold, so the
            // limit is crossed in well-formed lists too.
            const int n = 1 + static_cast<int>(rng() % 11);
            for (int i = 0; i < n; i++) {
                if (i > 0) v += ",";
                const int digits = 1 + static_cast<int>(rng() % 9);
                for (int d = 0; d < digits; d++) v += static_cast<char>('0' + rng() % 10);
            }
            // About a quarter of these lists stay open, which ends the last number at the
            // terminator instead of at a bracket.
            if (rng() % 4 != 0) v += "}";
        } else {
            const std::size_t n = rng() % 48;
            // The array's size includes its terminating zero; subtracting 1 keeps that byte from
            // being drawn, as it would end the text early.
            for (std::size_t i = 0; i < n; i++) v += alphabet[rng() % (sizeof alphabet - 1)];
        }
        lists.push_back(v);
    }
    auto rig = std::make_unique<ColumnRig>();
    for (const std::string& v : lists) {
        rig->set_value(v);
        // Both readings start from the same text. Where the reference finds no run to store, as
        // may happen with a list without digits, the assembler has to leave num alone as well, and
        // the word shows whether it did.
        std::strcpy(rig->a.num, "unchanged");
        std::string last = "unchanged";
        // The reference reads the rig's own column and not v, so both readings see the same text
        // even if set_value had to shorten it.
        const std::vector<std::int32_t> expected =
            kernels_check::reference_bracket(rig->a.vvalue, &last);
        rig->a.get_bracket_value();
        // All kBracketMax slots are compared, not just those the list fills. The rig is shared by
        // all lists, so a number left over from the list before would show up here.
        EXPECT_EQ(std::vector<std::int32_t>(rig->a.ans, rig->a.ans + morvel::kBracketMax), expected)
            << v;
        EXPECT_EQ(std::string(rig->a.num), last) << v;
    }
}
