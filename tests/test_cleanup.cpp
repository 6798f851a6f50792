// The removal of temporary files and folders on SIGINT, SIGTERM and SIGHUP, and remove_tree.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sys/cleanup.h"
#include "sys/safe_file.h"
#include "tests/support/cli.h"
#include "tests/support/faults.h"
#include "tests/support/privilege.h"
#include "unpack/safe_dir.h"

using namespace morvel::sys;

namespace {

struct Ended {
    bool signaled = false;
    int number = -1; // the signal, or the exit status
};

Ended wait_for(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
    return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// A child that opens dir/out.tad (which exists) with a SafeFile and builds dir/folder with a
// SafeDir, says so on `ready`, and waits for a signal. ignored signals are set to SIG_IGN before
// the handlers are installed, as a shell does for a background job.
pid_t start_writer(const TempDir& dir, int ready, std::initializer_list<int> ignored = {}) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (int sig : ignored) signal(sig, SIG_IGN);
    install_cleanup_handlers();
    SafeFile f;
    SafeDir d;
    if (!f.open(dir.file("out.tad").c_str()) || write(f.fd(), "partial", 7) != 7) _exit(10);
    if (!d.create(dir.file("folder").c_str(), false) || !d.make_dir("sub")) _exit(11);
    int fd = d.create_file("sub/file");
    if (fd < 0 || !d.close_file(fd)) _exit(12);
    if (write(ready, "r", 1) != 1) _exit(13);
    for (;;) pause();
}

void wait_ready(int ready) {
    char c;
    ASSERT_EQ(read(ready, &c, 1), 1);
}

} // namespace

TEST(Cleanup, StoppingSignalsRemoveTheTemporariesAndStopWithTheSignal) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        dir.write("out.tad", "previous");
        int pipe_fds[2];
        ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
        pid_t pid = start_writer(dir, pipe_fds[1]);
        wait_ready(pipe_fds[0]);
        EXPECT_EQ(hidden_entries(dir.path()).size(), 2u) << "the file and the folder, in progress";
        kill(pid, sig);
        Ended e = wait_for(pid);
        EXPECT_TRUE(e.signaled) << strsignal(sig);
        EXPECT_EQ(e.number, sig) << strsignal(sig);
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.tad"}) << strsignal(sig);
        EXPECT_EQ(dir.read("out.tad"), "previous");
        close(pipe_fds[0]);
        close(pipe_fds[1]);
    }
}

TEST(Cleanup, ASignalIgnoredAtStartStaysIgnored) {
    TempDir dir;
    dir.write("out.tad", "previous");
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    pid_t pid = start_writer(dir, pipe_fds[1], {SIGHUP});
    wait_ready(pipe_fds[0]);
    kill(pid, SIGHUP);
    kill(pid, SIGTERM); // delivered after SIGHUP, which did nothing
    Ended e = wait_for(pid);
    EXPECT_TRUE(e.signaled);
    EXPECT_EQ(e.number, SIGTERM);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.tad"});
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

TEST(Cleanup, HeldSignalsWaitUntilReleased) {
    TempDir dir;
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    pid_t pid = fork();
    if (pid == 0) {
        install_cleanup_handlers();
        {
            HeldSignals held;
            if (write(pipe_fds[1], "r", 1) != 1) _exit(10);
            sigset_t pending;
            do {
                sigpending(&pending);
            } while (sigismember(&pending, SIGTERM) != 1);
            // Still running with the signal pending: leave a mark, then let it in.
            close(open(dir.file("mark").c_str(), O_WRONLY | O_CREAT, 0644));
        }
        _exit(0);
    }
    wait_ready(pipe_fds[0]);
    kill(pid, SIGTERM);
    Ended e = wait_for(pid);
    EXPECT_TRUE(e.signaled);
    EXPECT_EQ(e.number, SIGTERM);
    EXPECT_TRUE(dir.exists("mark"));
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

// An output written in place (its folder takes no new file) is incomplete until committed: a
// stopping signal removes it, or empties it when the folder refuses the removal too. Root may
// write anywhere, so the child runs as an unprivileged user.
TEST(Cleanup, AStoppingSignalEmptiesAnOutputWrittenInPlace) {
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    mkdir(dir.file("shut").c_str(), 0755);
    dir.write("shut/out.tad", "previous");
    chmod(dir.file("shut/out.tad").c_str(), 0666);
    chmod(dir.file("shut").c_str(), 0555);
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    pid_t pid = fork();
    if (pid == 0) {
        if (const char* why = become_unprivileged(); *why != '\0') {
            std::fprintf(stderr, "cannot test permissions: %s\n", why);
            _exit(9);
        }
        install_cleanup_handlers();
        SafeFile f;
        if (!f.open(dir.file("shut/out.tad").c_str()) || !f.direct()) _exit(10);
        if (write(f.fd(), "partial", 7) != 7 || write(pipe_fds[1], "r", 1) != 1) _exit(11);
        for (;;) pause();
    }
    wait_ready(pipe_fds[0]);
    EXPECT_EQ(dir.read("shut/out.tad"), "partial");
    kill(pid, SIGTERM);
    Ended e = wait_for(pid);
    EXPECT_TRUE(e.signaled) << e.number;
    EXPECT_EQ(e.number, SIGTERM);
    EXPECT_TRUE(dir.exists("shut/out.tad"));
    EXPECT_EQ(dir.read("shut/out.tad"), "");
    chmod(dir.file("shut").c_str(), 0755);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

TEST(Cleanup, RemoveTreeNeverFollowsLinks) {
    TempDir dir;
    mkdir(dir.file("outside").c_str(), 0755);
    dir.write("outside/kept", "kept");
    std::string path = dir.file("tree");
    mkdir(path.c_str(), 0755);
    for (int depth = 0; depth < 20; depth++) {
        path += "/d";
        mkdir(path.c_str(), 0755);
        dir.write(path.substr(dir.path().size() + 1) + "/f", "x");
    }
    symlink(dir.file("outside").c_str(), dir.file("tree/link").c_str());
    mkfifo(dir.file("tree/fifo").c_str(), 0644);
    int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_TRUE(remove_tree(fd, "tree"));
    EXPECT_TRUE(remove_tree(fd, "tree")) << "nothing there is no failure";
    EXPECT_TRUE(remove_tree(fd, "outside/kept")) << "a plain file";
    close(fd);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"outside"});
}

// No depth limit and no recursion: a chain of a thousand folders, files on the way and a wide
// folder at the bottom go at once.
TEST(Cleanup, RemoveTreeGoesToAnyDepth) {
    TempDir dir;
    mkdir(dir.file("tree").c_str(), 0755);
    int fd = open(dir.file("tree").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int depth = 0; depth < 1000; depth++) {
        ASSERT_EQ(mkdirat(fd, "d", 0755), 0) << depth;
        if (depth % 100 == 0) close(openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    for (int i = 0; i < 300; i++) {
        const std::string name = "w" + std::to_string(i);
        mkdirat(fd, name.c_str(), 0755);
        close(openat(fd, (name + "/f").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    close(fd);
    fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_TRUE(remove_tree(fd, "tree"));
    EXPECT_FALSE(dir.exists("tree"));
    close(fd);
}

// What cannot be removed (a folder of root's, for an unprivileged process) makes it fail with
// the reason; the rest stays where it is.
TEST(Cleanup, RemoveTreeSaysWhenSomethingCannotGo) {
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    mkdir(dir.file("tree").c_str(), 0777);
    mkdir(dir.file("tree/a").c_str(), 0777);
    mkdir(dir.file("tree/a/locked").c_str(), 0755);
    dir.write("tree/a/locked/f", "x");
    const std::string path = dir.path();
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
        if (geteuid() == 0) _exit(9);
        const int top = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        _exit(!remove_tree(top, "tree") && errno == EACCES ? 0 : 1);
    }
    Ended e = wait_for(pid);
    EXPECT_FALSE(e.signaled);
    EXPECT_EQ(e.number, 0);
    EXPECT_EQ(dir.read("tree/a/locked/f"), "x");
}
