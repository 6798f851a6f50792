// File names: default extensions, the parts kept, and Shift_JIS-aware splitting.
#include <gtest/gtest.h>

#include <string>

#include "src/path.h"

using namespace morvel;

namespace {
std::string built(const char* name, const char* ext) {
    char out[kPathMax];
    build_path(name, ext, out, sizeof out);
    return out;
}
std::string lowered(std::string s) {
    lower_path(s.data());
    return s;
}
} // namespace

TEST(Path, DefaultExtensionOnlyWhenNoneIsGiven) {
    struct Case {
        const char* name;
        const char* ext;
        const char* path;
    } cases[] = {
        {"Test", ".src", "Test.src"},
        {"out", ".tad", "out.tad"},
        {"a.txt", ".src", "a.txt"},
        {"b.bin", ".tad", "b.bin"},
        {"name.", ".src", "name."},
        {"work\\doc", ".src", "work\\doc.src"},
        {"work/doc", ".src", "work/doc.src"},
        {"dir.d/name", ".src", "dir.d/name.src"},
        {"dir.d\\name", ".src", "dir.d\\name.src"},
        {"a/b.c/d.e", ".src", "a/b.c/d.e"},
        {"  lead", ".src", "lead.src"},
        {"", ".tad", ".tad"},
        {"c:doc", ".src", "c:doc.src"},
        {"/abs/path/x", ".tad", "/abs/path/x.tad"},
        // 0x95 0x5C is one character whose trail byte is a backslash: no separator.
        {"\x95\x5c"
         "doc",
         ".src",
         "\x95\x5c"
         "doc.src"},
        // 0x82 0x2E is no double-byte character (0x2E is no trail byte): the dot counts.
        {"\x82"
         ".x",
         ".src",
         "\x82"
         ".x"},
    };
    for (const Case& c : cases) EXPECT_EQ(built(c.name, c.ext), c.path) << c.name;
}

TEST(Path, DerivedOutputKeepsDirectoryAndBase) {
    char out[kPathMax];
    derive_output_path("work/Doc.txt", out, sizeof out);
    EXPECT_STREQ(out, "work/Doc.tad");
    derive_output_path("plain", out, sizeof out);
    EXPECT_STREQ(out, "plain.tad");
}

TEST(Path, LowerCasingSparesTrailBytes) {
    EXPECT_EQ(lowered("Work/DOC.SRC"), "work/doc.src");
    // 0x83 0x41 (katakana a) keeps its trail byte 'A'; the letter after it is lowered.
    EXPECT_EQ(lowered("\x83"
                      "AB"),
              "\x83"
              "Ab");
    // 0x81 is a lead byte, but 0x20 is no trail byte: the letter after the space is lowered.
    EXPECT_EQ(lowered("\x81 Q"), "\x81 q");
}
