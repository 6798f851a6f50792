#include "sys/std_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace morvel::sys {

StdStreams open_std_streams() {
    StdStreams s;
    for (int fd = 0; fd < 3; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        s.closed[fd] = true;
        // The lowest free descriptor is this one, since the ones below it are open by now.
        int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got != fd) {
            s.error = got < 0 ? errno : EBADF;
            if (got >= 0) close(got);
            s.ok = false;
        }
    }
    return s;
}

} // namespace morvel::sys
