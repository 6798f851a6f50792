// Fixtures of the source view: for each kind of segment, the source taddump writes for it, written
// by hand in a compact form whose rows expand_rows puts into their columns.
#pragma once

#include <string>
#include <vector>

struct SourceFixture {
    const char* kind;
    const char* source;      // UTF-8, compact, between BEGIN TAD and END TAD
    bool well_formed = true; // of described kinds only: no number block but data
};

const std::vector<SourceFixture>& source_fixtures();

// "UNITS hunit -120 // 120 dpi" is a data row and "ID: TS_TEXT" a header row, put into their
// columns (the remark after position 80, or as far right as a line of 118 bytes leaves room
// for); every other line stands as it is.
std::string expand_rows(const std::string& compact);

// The whole source of a fixture, in Shift_JIS: BEGIN TAD, its rows expanded, END TAD.
std::string source_fixture_text(const SourceFixture& f);
