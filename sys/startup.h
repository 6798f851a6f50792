// What every command does first, before it parses its command line or opens a file.
#pragma once

#include "sys/std_streams.h"

namespace morvel::sys {

// What a write on a pipe whose reader has gone does to the command.
enum class ClosedPipe {
    write_error, // SIGPIPE ignored: the write fails with EPIPE and the command reports it
    signal,      // SIGPIPE as inherited (by default it ends the command quietly, as for cat)
};

struct Startup {
    bool ok = true;             // false: a message was printed, and the command ends with 1
    bool stdout_closed = false; // standard output was closed and /dev/null stands in for it
};

// Opens /dev/null on a closed standard stream (see open_std_streams), installs the cleanup
// handlers of the stopping signals (see install_cleanup_handlers), ignores SIGXFSZ, so that a
// file-size limit (ulimit -f) fails a write with EFBIG and the command takes its own failure
// path (its temporary files removed) instead of being killed halfway, and sets SIGPIPE as
// asked. `command` names the command in the message printed when /dev/null cannot be opened.
Startup start_command(const char* command, ClosedPipe pipe);

// Flushes what was printed on standard output through stdio (a help text, a version) and says
// "COMMAND: cannot write the output: REASON" when it did not reach it, or when standard output
// was closed at start-up; the exit status to end with, 0 or 1.
int finish_stdio_output(const char* command, const Startup& started);

} // namespace morvel::sys
