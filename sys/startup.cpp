#include "sys/startup.h"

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

} // namespace morvel::sys
