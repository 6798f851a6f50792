// [document]: sources that assemble to each kind of malformed stream draw their finding at the
// line that wrote the segment, and well-formed ones draw none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lint_harness.h"

namespace {

// A figure start of 24 bytes, and its end, as rows.
const std::string kFig = "BEGIN SEGMENT\n"
                         "ID:                              TS_FIG\n"
                         "LEN:                             24\n"
                         "        RECT      view           {0,0,640,480}\n"
                         "        RECT      draw           {0,0,640,480}\n"
                         "        UNITS     h_unit         -120\n"
                         "        UNITS     v_unit         -120\n"
                         "        DBYTE     ratio          0\n"
                         "        UDBYTE    flags          0\n"
                         "END SEGMENT\n";
// Four lines with no data rows. The expected line numbers below count the lines of these pieces,
// so a line added to kFig (ten lines) or kFigEnd moves the findings of the cases built from them.
const std::string kFigEnd = "BEGIN SEGMENT\n"
                            "ID:                              TS_FIGEND\n"
                            "LEN:                             0\n"
                            "END SEGMENT\n";

// "LINE COL CODE" of each [document] finding.
std::vector<std::string> document_findings(const std::string& source) {
    std::vector<std::string> out;
    // The loop keeps the temporary that lint_text returns alive through its member found. Findings
    // are taken in the order they come, unsorted, so a case that expects two of them checks their
    // order as well.
    for (const Found& f : lint_text(source).found) {
        // Many of the cases are bare fragments without BEGIN TAD, so findings of other rules are
        // dropped here. Each string ends with the severity too, as in "3 1 ML312 warning".
        if (f.rule == "document")
            out.push_back(std::to_string(f.line) + " " + std::to_string(f.col) + " " + f.code +
                          " " + f.severity);
    }
    return out;
}

// An empty expected list means that no document finding may appear; a finding of another rule does
// not fail the case.
struct Case {
    const char* what;
    std::string source;
    std::vector<std::string> expected;
};

TEST(LintDocument, EachKindOfMalformedStream) {
    const std::vector<Case> cases = {
        {"a text block closed", "SET TS_TEXT\nSET TS_TEXTEND\n", {}},
        {"a figure with a text block inside", kFig + "SET TS_TEXT\nSET TS_TEXTEND\n" + kFigEnd, {}},
        {"a text block never closed",
         "BEGIN TAD\nSET TS_INFO\nSET TS_TEXT\nEND TAD\n",
         {"3 1 ML312 warning"}},
        {"a figure block never closed", "// the figure\n" + kFig, {"2 1 ML312 warning"}},
        {"a text end with no text block", "SET TS_INFO\nSET TS_TEXTEND\n", {"2 1 ML313 warning"}},
        {"a figure end with no figure block",
         "SET TS_TEXT\n" + kFigEnd + "SET TS_TEXTEND\n",
         {"2 1 ML313 warning"}},
        {"a figure end while a text block inside it is open",
         kFig + "SET TS_TEXT\n" + kFigEnd + "SET TS_TEXTEND\n",
         {"12 1 ML314 warning", "16 1 ML313 warning"}},
        {"a figure start too short, its end kept",
         "BEGIN SEGMENT\nID:                              TS_FIG\nLEN:                             "
         "8\n"
         "        RECT      frame          {0,0,640,480}\nEND SEGMENT\n" +
             kFigEnd,
         {"1 1 ML315 warning"}},
        {"a figure start too short, never closed: one finding",
         "BEGIN SEGMENT\nID:                              TS_FIG\nLEN:                             "
         "2\n"
         "        DBYTE     w              1\nEND SEGMENT\n",
         {"1 1 ML315 warning"}},
        {"a text start too short, from a SET of another preset",
         "SET TS_INFO\nBEGIN SEGMENT\nID:                              TS_TEXT\n"
         "LEN:                             0\nEND SEGMENT\nSET TS_TEXTEND\n",
         {"2 1 ML315 warning"}},
        {"a figure element without room for its fusen word",
         "BEGIN SEGMENT\nID:                              TS_FPRIM\nLEN:                           "
         "  0\n"
         "END SEGMENT\n",
         {"1 1 ML315 warning"}},
        {"bytes after a figure start's fields",
         "BEGIN SEGMENT\nID:                              TS_FIG\nLEN:                             "
         "26\n"
         "        RECT      view           {0,0,640,480}\n"
         "        RECT      draw           {0,0,640,480}\n"
         "        UNITS     h_unit         -120\n"
         "        UNITS     v_unit         -120\n"
         "        DBYTE     ratio          0\n"
         "        UDBYTE    flags          0\n"
         "        DBYTE     more           7\n"
         "END SEGMENT\n" +
             kFigEnd,
         {"1 1 ML316 note"}},
    };
    for (const Case& c : cases) EXPECT_EQ(document_findings(c.source), c.expected) << c.what;
}

// A body over the size the rule decodes is passed over in pieces, and the segments after it are
// still found at their lines.
TEST(LintDocument, LargeBodiesArePassedOver) {
    std::string source = "BEGIN SEGMENT\n"
                         "ID:                              TS_TAPPL\n"
                         "LEN:                             80000\n"
                         "BEGIN ARRAY\n";
    std::string row;
    for (int i = 0; i < 100; i++) row += "1 ";
    row += "\n";
    // Each row holds 100 numbers of two bytes, so 400 rows give the 80000 bytes that LEN:
    // declares; the two have to change together.
    for (int i = 0; i < 400; i++) source += row; // 40000 words
    source += "END ARRAY\nEND SEGMENT\nSET TS_TEXTEND\n";
    EXPECT_EQ(document_findings(source), std::vector<std::string>{"407 1 ML313 warning"});
}

} // namespace
