// End-to-end: a large regular source is read ahead and its output written behind; the same
// source through a FIFO is read and written in place. Both runs must leave the same output, the
// same console text and the same status, also when the output's disk fills up or the file-size
// limit stops the writes midway (the console then ends where the run stopped); a stopping signal
// keeps the previous output.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/support/cli.h"
#include "tests/support/commands.h"
#include "tests/support/faults.h"
#include "tests/support/harness.h"
#include "tests/support/process.h"
#include "tests/support/tmpfs.h"

namespace {

// A number block of `lines` rows (16 output bytes each) with an error every 16th row, so that
// the console fills its buffer many times during the run.
std::string noisy_numbers(int lines) {
    std::string s = "BEGIN ARRAY\n";
    for (int i = 0; i < lines; i++) {
        if (i % 16 == 15) {
            s += "END TAD\n";
            continue;
        }
        for (int k = 0; k < 8; k++) s += std::to_string((i * 8 + k) % 30000) + " ";
        s += "\n";
    }
    return s;
}

// The console with the source's size taken out (a FIFO has none) and the report's file names
// unpadded (the FIFO's path is longer).
std::string without_source_size(const std::string& console) {
    const std::string s = std::regex_replace(
        console, std::regex(" src: +([^ ]+) ,size= *[0-9]+ bytes"), " src: $1 ,size=? bytes");
    return std::regex_replace(s, std::regex(" dst: +"), " dst: ");
}

// The source written into a FIFO by a thread while morvel reads it; a reader that stops early
// ends the writing (the test ignores SIGPIPE meanwhile).
class FifoFeed {
  public:
    FifoFeed(const std::string& path, const std::string& bytes) {
        mkfifo(path.c_str(), 0644);
        old_ = std::signal(SIGPIPE, SIG_IGN);
        thread_ = std::thread([path, &bytes] {
            const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return;
            for (std::size_t at = 0; at < bytes.size();) {
                const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            close(fd);
        });
    }
    ~FifoFeed() {
        thread_.join();
        std::signal(SIGPIPE, old_);
    }
    FifoFeed(const FifoFeed&) = delete;
    FifoFeed& operator=(const FifoFeed&) = delete;

  private:
    std::thread thread_;
    void (*old_)(int) = nullptr;
};

// Whether a child has ended (a zombie, not reaped yet).
bool has_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = all.rfind(')');
    return close == std::string::npos || close + 2 >= all.size() || all[close + 2] == 'Z';
}

struct Runs {
    CliResult regular; // the source as a file: read ahead, written behind
    CliResult fifo;    // the same bytes through a FIFO: in place
};

// morvel on the source as a regular file in `dir`, then through a FIFO in `dir`/fifo, both
// writing `output` (a path relative to each folder).
Runs run_both(const TempDir& dir, const std::string& source, const std::string& output,
              const CliOptions& options = {}) {
    Runs r;
    dir.write("s.src", source);
    r.regular = run_in(dir, kMorvel, {"s", output}, options);
    mkdir(dir.file("fifo").c_str(), 0755);
    FifoFeed feed(dir.file("fifo/s.src"), source);
    r.fifo = run_in(dir, kMorvel, {"fifo/s", "fifo/" + output}, options);
    return r;
}

// The console of the FIFO run, its paths put back as the regular run shows them.
std::string as_regular(std::string console) {
    return std::regex_replace(console, std::regex("fifo/"), "");
}

} // namespace

TEST(Overlap, SameOutputConsoleAndStatusAsInPlace) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    TempDir dir;
    const std::string source = noisy_numbers(120000); // about 4.5 MB, 1.7 MB of output
    ASSERT_GT(source.size(), 2u * 1024 * 1024);
    const Runs r = run_both(dir, source, "out");
    const std::string expected = assemble_text(source).out;
    EXPECT_EQ(r.regular.status, 2);
    EXPECT_EQ(r.fifo.status, 2);
    EXPECT_TRUE(dir.read("out.tad") == expected);
    EXPECT_TRUE(dir.read("fifo/out.tad") == expected);
    EXPECT_GT(r.regular.out.size(), 64u * 1024) << "the console buffer must fill during the run";
    EXPECT_EQ(without_source_size(r.regular.out), as_regular(without_source_size(r.fifo.out)));
    EXPECT_EQ(r.regular.err, as_regular(r.fifo.err));
}

// The output's disk fills up, or the file-size limit is reached, midway: both runs stop at the
// same line, print the same console text up to it and the same reason, leave no file behind.
TEST(Overlap, WriteFailureStopsWhereInPlaceStops) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    const std::string source = noisy_numbers(120000);
    struct Case {
        const char* what;
        const char* tmpfs; // options of the disk the outputs go on, or null
        long file_size_limit;
        const char* reason;
    };
    const Case cases[] = {
        {"full disk", "size=600k", 0, "No space left on device"},
        {"file-size limit", nullptr, 700 * 1024 + 123, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::unique_ptr<Tmpfs> disk;
        if (c.tmpfs != nullptr) {
            disk = std::make_unique<Tmpfs>(dir.file("disk"), c.tmpfs);
            if (!tmpfs_case_runs(*disk)) continue;
            mkdir(dir.file("fifo").c_str(), 0755);
            symlink("../disk/f.tad", dir.file("fifo/out.tad").c_str());
            symlink("disk/r.tad", dir.file("out.tad").c_str());
        }
        CliOptions options;
        options.file_size_limit = c.file_size_limit;
        const Runs r = run_both(dir, source, "out", options);
        EXPECT_EQ(r.regular.status, 1);
        EXPECT_EQ(r.fifo.status, 1);
        EXPECT_EQ(r.regular.err, std::string("morvel: cannot write out.tad: ") + c.reason + "\n");
        EXPECT_EQ(as_regular(r.fifo.err), r.regular.err);
        EXPECT_NE(r.regular.out.find("err "), std::string::npos) << "messages before the stop";
        EXPECT_EQ(r.regular.out, as_regular(r.fifo.out));
        EXPECT_FALSE(dir.exists(c.tmpfs != nullptr ? "disk/r.tad" : "out.tad"));
    }
}

// A stopping signal in the middle of a run with its helper threads: the main thread still takes
// it, removes the temporary file and stops, and the previous output stays.
TEST(Overlap, StoppingSignalKeepsThePreviousOutput) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    const std::string source = noisy_numbers(2000000); // about 75 MB: the run takes a while
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        dir.write("s.src", source);
        dir.write("out.tad", "previous output");
        Watchdog watchdog(60);
        Launch l;
        l.dir = dir.path();
        l.program = kMorvel;
        l.args = {"s", "out"};
        Process p(l);
        while (hidden_entries(dir.path()).empty()) usleep(100); // the temporary output
        p.signal(sig);
        const Process::End e = p.wait();
        EXPECT_TRUE(e.signaled) << "the run ended before the signal: make the source larger";
        EXPECT_EQ(e.number, sig);
        EXPECT_EQ(dir.read("out.tad"), "previous output");
        EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"out.tad", "s.src"}));
    }
}

// An output written in place (its folder takes no temporary file) is not written behind: a
// stopping signal empties such a file when it cannot remove it, and a writing thread, which
// takes no signal, could write into it after that. The source is still read ahead, so the run
// has one thread fewer than a run whose output is written behind (under an emulator, which has
// threads of its own, both have more).
TEST(Overlap, OutputWrittenInPlaceIsNotWrittenBehind) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    TempDir dir;
    Tmpfs disk(dir.file("disk"), "size=64m,nr_inodes=2"); // the root folder and one file
    TMPFS_OR_SKIP(disk);
    dir.write("s.src", noisy_numbers(2000000));
    std::size_t most[2] = {0, 0};
    const char* outputs[2] = {"out", "disk/out"};
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(outputs[k]);
        dir.write(std::string(outputs[k]) + ".tad", "previous");
        Watchdog watchdog(60);
        Launch l;
        l.dir = dir.path();
        l.program = kMorvel;
        l.args = {"s", outputs[k]};
        Process p(l);
        const std::string tasks = "/proc/" + std::to_string(p.pid()) + "/task";
        // The most threads seen until it has ended (and waits to be reaped: state Z).
        while (!has_ended(p.pid())) {
            most[k] = std::max(most[k], entries(tasks).size());
            usleep(100);
        }
        EXPECT_EQ(p.wait().number, 2);
    }
#if MORVEL_TEST_EMULATED
    EXPECT_GE(most[1], 2u);
#else
    EXPECT_EQ(most[0], 3u) << "the main thread, the reader and the writer";
#endif
    EXPECT_EQ(most[1] + 1, most[0]) << "no writer for the output written in place";
}
