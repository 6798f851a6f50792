// The standard streams at start-up.
#pragma once

namespace morvel::sys {

struct StdStreams {
    bool closed[3] = {}; // descriptor 0, 1 or 2 was closed when the command started
    bool ok = true;      // false when /dev/null could not be opened in place of one
    int error = 0;       // then the reason, errno-style
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (for reading on 0, for
// writing on 1 and 2), so that no file the command opens later can become a standard stream
// and receive what is meant for the console. Each command's main() calls it first, before
// anything opens a file; a closed standard output still counts as a console that could not be
// written.
StdStreams open_std_streams();

} // namespace morvel::sys
