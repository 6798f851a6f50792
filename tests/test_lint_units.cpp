// The pieces of morvel-lint's engine that decide alone: realigning a row, tab stops, the
// encoding rule, morvel's messages told apart, near words, the keyword a line begins with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lint/encoding_guess.h"
#include "lint/line.h"
#include "lint/near.h"
#include "lint/realign.h"
#include "src/keywords.h"
#include "src/types.h"

namespace {

using morvel::lint::EncodingGuess;

// Columns are 1-based, as in the rows under test. An empty name or value is skipped without
// padding, so the row ends with its last part and carries no trailing blanks.
std::string data_row(int type_at, const std::string& type, int name_at, const std::string& name,
                     int value_at, const std::string& value) {
    // A type at column 9 gets eight blanks before it. The column must be at least 1, since 0 would
    // turn into a huge unsigned length.
    std::string s(static_cast<std::size_t>(type_at - 1), ' ');
    s += type;
    if (!name.empty()) {
        // The resize pads up to the column before the name, but it would also cut a type that
        // reaches past it, so callers must keep the parts from overlapping.
        s.resize(static_cast<std::size_t>(name_at - 1), ' ');
        s += name;
    }
    if (!value.empty()) {
        s.resize(static_cast<std::size_t>(value_at - 1), ' ');
        s += value;
    }
    return s;
}

TEST(LintRealign, OneRealignmentOrNone) {
    const std::string good = data_row(9, "DBYTE", 19, "width", 34, "640");
    struct Case {
        const char* what;
        std::string row;
        std::string fixed; // empty: left as it is
    };
    // One or two positions off can be put right, three cannot. In "two splits fit", the 1 stands
    // at 32 and the 20 at 34: either the value is two early, or the name is "ab", blanks and "1"
    // with an aligned value, so nothing is changed. In the last case the value would move to
    // column 34, making 33 + 86 = 119 characters.
    const Case cases[] = {
        {"type one early", data_row(8, "DBYTE", 19, "width", 34, "640"), good},
        {"type two late", data_row(11, "DBYTE", 19, "width", 34, "640"), good},
        {"whole row one late", data_row(10, "DBYTE", 20, "width", 35, "640"), good},
        {"whole row two early", data_row(7, "DBYTE", 17, "width", 32, "640"), good},
        {"value one early", data_row(9, "DBYTE", 19, "width", 33, "640"), good},
        {"value two late", data_row(9, "DBYTE", 19, "width", 36, "640"), good},
        {"value with blanks, early", data_row(9, "RECT", 19, "r", 33, "{ 1 , 2 }"),
         data_row(9, "RECT", 19, "r", 34, "{ 1 , 2 }")},
        {"name with blanks, row late", data_row(10, "DBYTE", 20, "my width", 35, "640"),
         data_row(9, "DBYTE", 19, "my width", 34, "640")},
        {"three positions off", data_row(6, "DBYTE", 19, "width", 34, "640"), ""},
        {"not a type name", data_row(8, "DBYTES", 19, "width", 34, "640"), ""},
        {"reads as aligned one way", data_row(9, "RECT", 19, "r 1", 34, "2 3 4"), ""},
        {"two splits fit", data_row(9, "RECT", 19, "ab", 32, "1 20 30 40"), ""},
        {"already aligned", good, ""},
        {"no room for the line feed", data_row(9, "DBYTE", 19, "w", 33, std::string(86, '9')), ""},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> got = morvel::lint::realign(c.row, false);
        EXPECT_EQ(got.value_or(""), c.fixed) << c.what;
        if (got) {
            // A repaired row must pass the aligned check itself, otherwise a second run could want
            // to move it again.
            EXPECT_TRUE(morvel::lint::aligned_row(*got, false)) << c.what;
        }
    }
}

TEST(LintRealign, HeaderRows) {
    // Four characters and 29 blanks make 33, which puts the value at column 34, as in data rows.
    const std::string good = std::string("LEN:") + std::string(29, ' ') + "26";
    EXPECT_EQ(morvel::lint::realign(" " + good, true).value_or(""), good); // all late
    // The extra leading blank is balanced by one blank fewer in the gap, so the value already
    // stands at 34 and only the keyword is late.
    EXPECT_EQ(morvel::lint::realign(" LEN:" + std::string(28, ' ') + "26", true).value_or(""),
              good); // keyword
    EXPECT_EQ(morvel::lint::realign("LEN:" + std::string(28, ' ') + "26", true).value_or(""),
              good);                                        // value
    EXPECT_FALSE(morvel::lint::realign("LEN:   26", true)); // too far
    EXPECT_TRUE(morvel::lint::aligned_row(good, true));
    EXPECT_TRUE(morvel::lint::aligned_row("len:" + std::string(29, ' ') + "26", true));
    // The value is at column 34 here too; the stray x in the gap alone keeps the row from counting
    // as aligned.
    EXPECT_FALSE(morvel::lint::aligned_row("LEN:  x" + std::string(26, ' ') + "26", true));
}

TEST(LintRealign, TabStopsOfEight) {
    // The first tab leads to column 9, the second from 14 to 17, and two blanks reach 19. After
    // the name, the tabs go from 24 to 25 and on to 33, and one blank reaches 34.
    EXPECT_EQ(morvel::lint::expand_tabs("\tDBYTE\t  width\t\t 640"),
              data_row(9, "DBYTE", 19, "width", 34, "640"));
    EXPECT_EQ(morvel::lint::expand_tabs("1234567\tx"), "1234567 x");
    // A tab standing on a stop fills all eight positions; it never shrinks to nothing.
    EXPECT_EQ(morvel::lint::expand_tabs("12345678\tx"), "12345678        x");
}

EncodingGuess::Verdict verdict(const std::string& bytes) {
    EncodingGuess g;
    // In pieces, as the reader hands them over.
    for (std::size_t i = 0; i < bytes.size(); i += 3)
        g.feed(reinterpret_cast<const unsigned char*>(bytes.data() + i),
               std::min<std::size_t>(3, bytes.size() - i));
    return g.verdict();
}

TEST(LintEncoding, TheRule) {
    using V = EncodingGuess::Verdict;
    struct Case {
        const char* what;
        std::string bytes;
        V expected;
    };
    // Plain ASCII counts as Shift_JIS, even after a mark. In the doubtful case, D1 91 is one UTF-8
    // character, while Shift_JIS reads D1 alone and 91 61 as a pair. Some literals are split
    // because a following B or a would be taken into the hex escape.
    const Case cases[] = {
        {"ASCII", "BEGIN TAD\n", V::shift_jis},
        {"Shift_JIS kana", "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd PAR\n", V::shift_jis},
        {"UTF-8 kana", "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\n", V::utf8},
        {"UTF-8 kanji and a wave dash", "\xe6\x96\x87\xe6\x9b\xb8\xe3\x80\x9c\n", V::utf8},
        {"a mark and ASCII",
         "\xef\xbb\xbf"
         "BEGIN TAD\n",
         V::shift_jis},
        {"a mark and UTF-8", "\xef\xbb\xbf\xe3\x81\x82\n", V::utf8},
        // Valid UTF-8 that also reads as two plausible Shift_JIS characters.
        {"in doubt",
         "\xd1\x91"
         "a",
         V::doubtful},
        {"UTF-8 after a Ctrl-Z does not count", "abc\x1a\xe3\x81\x82", V::shift_jis},
        {"an overlong form is no UTF-8", "\xc0\xaf\xe3\x81\x82", V::shift_jis},
        {"a cut sequence is no UTF-8", "\xe3\x81\x82\xe3\x81", V::shift_jis},
    };
    for (const Case& c : cases) EXPECT_EQ(verdict(c.bytes), c.expected) << c.what;
    EncodingGuess mark;
    mark.feed(reinterpret_cast<const unsigned char*>("\xef\xbb\xbfX"), 4);
    EXPECT_TRUE(mark.bom());
}

TEST(LintNear, EditsAndCase) {
    EXPECT_EQ(morvel::lint::edit_distance("SEGMNT", "SEGMENT"), 1);
    // Swapping two neighbouring letters costs one edit, where plain insertions, deletions and
    // substitutions would need two.
    EXPECT_EQ(morvel::lint::edit_distance("PRA", "PAR"), 1); // a swap
    EXPECT_EQ(morvel::lint::edit_distance("dbyte", "DBYTE"), 0);
    morvel::lint::Nearest near("PA");
    for (const char* m : {"PAR", "PAG", "TAB"}) near.consider(m);
    // PAR and PAG are each one added letter away and are both kept, in the order they were
    // offered; TAB needs two edits and is dropped.
    ASSERT_EQ(near.count(), 2);
    EXPECT_EQ(near.at(0), "PAR");
    EXPECT_EQ(near.at(1), "PAG");
    morvel::lint::Nearest far("NOSUCH");
    for (const char* t : {"CHAR", "DBYTE", "RECT", "COLORVAL"}) far.consider(t);
    EXPECT_FALSE(far.found());
}

} // namespace
