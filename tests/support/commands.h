// The built commands, for the end-to-end tests: their paths come from the build (MORVEL_BIN,
// TADDUMP_BIN, TADPACK_BIN, MORVEL_LINT_BIN, defined on the test executables that run them).
#pragma once

#include <string>
#include <vector>

#include "tests/support/cli.h"

#ifdef MORVEL_BIN
inline const std::string kMorvel = MORVEL_BIN;
#endif

#ifdef TADDUMP_BIN
inline const std::string kTaddump = TADDUMP_BIN;

// taddump with args in dir, its console in the given locale.
inline CliResult taddump(const TempDir& dir, const std::vector<std::string>& args,
                         const char* locale = "C.UTF-8") {
    return run_in(dir, kTaddump, args, {.locale = locale});
}

// Streams that every view of taddump reports as damaged (status 2), with the message for a
// file named x.tad.
struct DamagedStream {
    const char* what;
    std::string bytes;
    std::string message;
};
inline std::vector<DamagedStream> damaged_streams() {
    return {
        {"empty", "", "taddump: x.tad: empty file: no TAD data\n"},
        {"odd", "\x22\x24\x07",
         "taddump: x.tad: offset 0x00000002: odd byte count: a last byte that makes no word\n"},
        {"truncated", std::string("\xE1\xFF\x0A\x00", 4) + "abc",
         "taddump: x.tad: offset 0x00000000: segment 0xFFE1 declares 10 bytes, 3 present\n"},
    };
}
#endif

#ifdef TADPACK_BIN
inline const std::string kTadpack = TADPACK_BIN;

inline CliResult tadpack(const TempDir& dir, const std::vector<std::string>& args) {
    return run_in(dir, kTadpack, args, {.locale = "C.UTF-8"});
}
#endif

#ifdef MORVEL_LINT_BIN
inline const std::string kLint = MORVEL_LINT_BIN;
#endif
