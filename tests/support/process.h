// A command started in the background, for the end-to-end tests that act while it runs: its
// standard streams given, closed or captured, a file-size limit, signals ignored from the start.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct Launch {
    static constexpr int kCapture = -1; // into a temporary file, read by out() and err()
    static constexpr int kClosed = -2;  // the command starts with the descriptor closed
    static constexpr int kNull = -3;    // /dev/null

    std::string dir; // working directory
    std::string program;
    std::vector<std::string> args;
    // What descriptors 0, 1 and 2 are: one of the above, or a descriptor of the test (which
    // should be close-on-exec, so that the command gets no other copy of it).
    int streams[3] = {kNull, kCapture, kCapture};
    long file_size_limit = 0;         // bytes, 0 for none; SIGXFSZ keeps its default action
    std::vector<int> ignored_signals; // SIG_IGN at start, as a shell gives a background job
    const char* locale = "C";
    bool unprivileged = false; // as become_unprivileged() (privilege.h); status 126 when it cannot
};

class Process {
  public:
    explicit Process(const Launch& launch);
    ~Process(); // kills and reaps a command still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int sig) const;
    // Stops the command (SIGSTOP) and returns once it is stopped: true, or false when it had
    // ended already (wait() then gives how). SIGCONT lets it go on.
    bool stop() const;

    struct End {
        bool signaled = false;
        int number = -1; // the signal that stopped it, or its exit status
    };
    End wait();

    // What the command wrote on a captured descriptor 1 or 2, once it has ended.
    std::string out() const { return captured(1); }
    std::string err() const { return captured(2); }

  private:
    std::string captured(int fd) const;

    pid_t pid_ = -1;
    int capture_[3] = {-1, -1, -1};
};

// Makes the test process stop (SIGALRM) if it is still inside the scope after `seconds`, so
// that a command that never gets where the test waits for it cannot hang the suite.
class Watchdog {
  public:
    explicit Watchdog(unsigned seconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

// Makes helper threads (sys/helper_thread.h) start in this process and in the commands it
// starts even where they may run on one processor only (MORVEL_HELPER_THREADS=always), so that
// the tests of the threaded paths run on any machine; false when a helper thread still cannot
// start.
bool start_helper_threads_everywhere();
