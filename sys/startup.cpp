/*
 * Brackets a command's run: start_command readies the standard streams and signals before any
 * other work, and finish_stdio_output reads the record it returned to choose the exit status.
 */
#include "sys/startup.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "sys/cleanup.h"

namespace morvel::sys {

Startup start_command(const char* command, ClosedPipe pipe) {
    Startup s;
    const StdStreams streams = open_std_streams();
    if (!streams.ok) {
        std::fprintf(stderr, "%s: cannot open /dev/null for a closed standard stream: %s\n",
                     command, std::strerror(streams.error));
        s.ok = false;
        return s;
    }
    s.stdout_closed = streams.closed[1];
    install_cleanup_handlers();
    std::signal(SIGXFSZ, SIG_IGN);
    if (pipe == ClosedPipe::write_error) std::signal(SIGPIPE, SIG_IGN);
    return s;
}

int finish_stdio_output(const char* command, const Startup& started) {
    // Cleared so that an old errno is not reported: when fflush succeeds but an earlier write left
    // the stream's error flag set, errno stays 0 and the message falls back to EIO.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && !started.stdout_closed) return 0;
    const int error = started.stdout_closed ? EBADF : errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", command, std::strerror(error));
    return 1;
}

} // namespace morvel::sys
