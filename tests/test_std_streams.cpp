// The standard streams at start-up: a closed one is opened on /dev/null.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sys/std_streams.h"

namespace {

// True when fd is open on /dev/null with the access given.
bool on_dev_null(int fd, int access) {
    struct stat st {
    }, null{};
    if (fstat(fd, &st) != 0 || stat("/dev/null", &null) != 0) return false;
    return st.st_rdev == null.st_rdev && (fcntl(fd, F_GETFL) & O_ACCMODE) == access;
}

} // namespace

TEST(StdStreams, ClosedOnesAreOpenedOnDevNull) {
    // Each set of closed descriptors, in a child: bit k of the exit status reports a wrong
    // answer for descriptor k, 8 a failure.
    for (int closed = 0; closed < 8; closed++) {
        pid_t pid = fork();
        if (pid == 0) {
            int keep_err = fcntl(2, F_DUPFD_CLOEXEC, 10);
            for (int fd = 0; fd < 3; fd++)
                if (closed & (1 << fd)) close(fd);
            morvel::sys::StdStreams s = morvel::sys::open_std_streams();
            int wrong = s.ok ? 0 : 8;
            for (int fd = 0; fd < 3; fd++) {
                bool was_closed = (closed & (1 << fd)) != 0;
                bool right = s.closed[fd] == was_closed &&
                             (!was_closed || on_dev_null(fd, fd == 0 ? O_RDONLY : O_WRONLY));
                if (!right) wrong |= 1 << fd;
            }
            close(keep_err);
            _exit(wrong);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "closed set " << closed;
    }
}
