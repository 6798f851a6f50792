/*
 * Holds the table of calls in use, which starts as a copy of kSystemOps.
 */
#include "sys/file_ops.h"

#include <cstdio>
#include <unistd.h>

namespace morvel::sys {

namespace {
constexpr FileOps kSystemOps{::read, ::write, ::close, ::renameat2};
} // namespace

FileOps file_ops = kSystemOps;

void reset_file_ops() {
    file_ops = kSystemOps;
}

} // namespace morvel::sys
