// Whole sources assembled in memory and compared with the bytes, the console text and the error
// count they must give. Header-only, because it reports through GoogleTest, which the fuzzers
// that share this folder do not link.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tests/support/harness.h"

struct AsmCase {
    const char* what;    // the name every mismatch is reported under
    std::string source;  // the whole source
    std::string hex;     // the expected bytes, "E1 FF 00 00"; blanks are ignored
    std::string console; // everything the assembly prints
    std::int64_t errors; // the expected error count
};

inline void run_cases(std::initializer_list<AsmCase> cases) {
    for (const AsmCase& c : cases) {
        Assembled r = assemble_text(c.source);
        EXPECT_EQ(to_hex(r.out), to_hex(hex_bytes(c.hex))) << c.what;
        EXPECT_EQ(r.console, c.console) << c.what;
        EXPECT_EQ(r.err_cnt, c.errors) << c.what;
    }
}
