/*
 * Forks a command with the streams, limits and signals a Launch asks for, and lets the test stop,
 * signal, await and read it. The constructor makes the capture files before the fork, so parent
 * and child share them; the child then sets itself up and calls execv. pid_ is positive while
 * there is a child left to reap, and the other methods go by it.
 */
#include "tests/support/process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sys/helper_thread.h"
#include "tests/support/privilege.h"

namespace {

// In the child: descriptors 0, 1 and 2 as the launch says. The given ones are first moved above
// 2, so that putting one in place cannot overwrite another.
void set_streams(const Launch& launch, const int capture[3]) {
    int from[3];
    for (int k = 0; k < 3; k++) {
        int s = launch.streams[k];
        if (s == Launch::kCapture) s = capture[k];
        if (s == Launch::kNull) s = open("/dev/null", k == 0 ? O_RDONLY : O_WRONLY);
        // The copies vanish at execv, while dup2 leaves 0, 1 and 2 without the close-on-exec flag.
        // kClosed is negative and matches no case above, so it gives -1 and the descriptor is
        // closed.
        from[k] = s >= 0 ? fcntl(s, F_DUPFD_CLOEXEC, 10) : -1;
    }
    for (int k = 0; k < 3; k++) {
        if (from[k] >= 0) {
            dup2(from[k], k);
        } else {
            close(k);
        }
    }
}

// Ignored signals and the signal mask survive execv, so both are reset here; the launch's own list
// comes second and wins.
void set_signals(const Launch& launch) {
    for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGXFSZ}) std::signal(sig, SIG_DFL);
    for (int sig : launch.ignored_signals) std::signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

} // namespace

Process::Process(const Launch& launch) {
    for (int k = 1; k < 3; k++) {
        if (launch.streams[k] != Launch::kCapture) continue;
        std::FILE* f = std::tmpfile();
        if (f == nullptr) throw std::runtime_error("tmpfile");
        // The duplicate keeps the unnamed temporary file alive after fclose, and starts at 3 to
        // stay clear of the standard streams.
        capture_[k] = fcntl(fileno(f), F_DUPFD_CLOEXEC, 3);
        std::fclose(f);
    }
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ > 0) return;
    // From here on only the child runs. It leaves by execv or _exit, so the test's exit handlers
    // do not run twice.
    if (chdir(launch.dir.c_str()) != 0) _exit(127);
    set_streams(launch, capture_);
    setenv("LC_ALL", launch.locale, 1);
    if (launch.file_size_limit > 0) {
        rlimit lim{static_cast<rlim_t>(launch.file_size_limit),
                   static_cast<rlim_t>(launch.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    set_signals(launch);
    // Follows set_streams, so that the reason lands in the command's own stderr.
    if (launch.unprivileged) {
        if (const char* why = become_unprivileged(); *why != '\0') {
            std::fprintf(stderr, "cannot run as an unprivileged user: %s\n", why);
            _exit(126);
        }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(launch.program.c_str()));
    for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(launch.program.c_str(), argv.data());
    _exit(127);
}

Process::~Process() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : capture_)
        if (fd >= 0) close(fd);
}

void Process::signal(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
}

bool Process::stop() const {
    if (pid_ <= 0) return false;
    kill(pid_, SIGSTOP);
    siginfo_t info{};
    // WNOWAIT: an end is left for wait() to collect.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WEXITED | WNOWAIT) != 0)
        return false;
    return info.si_code == CLD_STOPPED;
}

Process::End Process::wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return {};
    // Once reaped, the number may pass to another process; -1 keeps signal() and the destructor
    // from hitting it.
    pid_ = -1;
    if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
    return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string Process::captured(int fd) const {
    std::string s;
    if (capture_[fd] < 0) return s;
    char b[4096];
    ssize_t n;
    // pread leaves alone the file offset, which the command shares and writes at.
    for (off_t at = 0; (n = pread(capture_[fd], b, sizeof b, at)) > 0; at += n)
        s.append(b, static_cast<std::size_t>(n));
    return s;
}

Watchdog::Watchdog(unsigned seconds) {
    std::signal(SIGALRM, SIG_DFL);
    alarm(seconds);
}

Watchdog::~Watchdog() {
    alarm(0);
}

bool start_helper_threads_everywhere() {
    // Set before the probe starts, and inherited by commands launched later.
    setenv("MORVEL_HELPER_THREADS", "always", 1);
    morvel::sys::HelperThread probe;
    if (!probe.start([](void*) -> void* { return nullptr; }, nullptr)) return false;
    probe.join();
    return true;
}
