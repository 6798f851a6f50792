// The built commands, for the end-to-end tests: their paths come from the build (MORVEL_BIN,
// TADDUMP_BIN, MORVEL_LINT_BIN, defined on the test executables that run them).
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
#endif

#ifdef MORVEL_LINT_BIN
inline const std::string kLint = MORVEL_LINT_BIN;
#endif
