// End-to-end: the output name holds its previous file or the whole new one, whatever stops the
// run (a file-size limit, a full disk behind a link, a stopping signal, a closed console pipe,
// closed standard streams, a second run at the same time); links and devices are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/cli.h"
#include "tests/support/commands.h"
#include "tests/support/fixture.h"
#include "tests/support/harness.h"
#include "tests/support/process.h"
#include "tests/support/tmpfs.h"

namespace {

// A number block of `lines` rows of eight numbers (16 output bytes a row), the numbers from
// `seed` on, so that two sources of the same size give different outputs.
std::string numbers_source(int lines, int seed = 1) {
    std::string s = "BEGIN ARRAY\n";
    for (int i = 0; i < lines; i++) {
        for (int k = 0; k < 8; k++) s += std::to_string((seed + i + k) % 30000) + " ";
        s += "\n";
    }
    return s;
}

// A source with `errors` error messages (24 console bytes or more each) between numbers.
std::string noisy_source(int errors) {
    std::string s = "BEGIN ARRAY\n";
    for (int i = 0; i < errors; i++) s += "END TAD\n1 2 3 4\n";
    return s;
}

// The bytes morvel must write for a source, from the assembler run in memory.
std::string expected_output(const std::string& source) {
    return assemble_text(source).out;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Temporary files (".NAME.XXXXXX") and anything else hidden in a folder.
std::vector<std::string> hidden_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const std::string& n : names_in(dir))
        if (n[0] == '.') names.push_back(n);
    return names;
}

struct stat stat_of(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

Launch morvel_in(const TempDir& dir, std::vector<std::string> args) {
    Launch l;
    l.dir = dir.path();
    l.program = kMorvel;
    l.args = std::move(args);
    return l;
}

// A source fed to morvel through a FIFO, so that the test knows when the run is under way.
class FifoSource {
  public:
    FifoSource(const TempDir& dir, const std::string& name) : path_(dir.file(name)) {
        mkfifo(path_.c_str(), 0644);
    }
    ~FifoSource() { finish(); }

    // Opens the FIFO (once morvel has opened it too), fills it with source text in one write
    // that does not wait, then writes the rest of the row that write cut: that write waits until
    // morvel reads from its source, and so returns once morvel has opened its output and is
    // assembling.
    void start() {
        fd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd_, 0);
        const std::string row = "1 2 3 4 5 6 7 8\n";
        std::string fill = "BEGIN ARRAY\n";
        while (fill.size() < 4 * 1024 * 1024) fill += row; // more than any pipe holds
        fcntl(fd_, F_SETFL, O_NONBLOCK);
        ssize_t n = write(fd_, fill.data(), fill.size());
        fcntl(fd_, F_SETFL, 0);
        ASSERT_GT(n, 0);
        ASSERT_LT(static_cast<std::size_t>(n), fill.size());
        sent_ = fill.substr(0, static_cast<std::size_t>(n));
        put(fill.substr(static_cast<std::size_t>(n),
                        row.size() - (sent_.size() - 12) % row.size()));
    }
    // Writes the rest and closes the FIFO, which ends the source.
    void finish(const std::string& rest = "") {
        if (fd_ < 0) return;
        put(rest);
        close(fd_);
        fd_ = -1;
    }
    // Everything written so far.
    const std::string& sent() const { return sent_; }

  private:
    void put(const std::string& s) {
        for (std::size_t at = 0; at < s.size();) {
            ssize_t n = write(fd_, s.data() + at, s.size() - at);
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
        }
        sent_ += s;
    }

    std::string path_;
    std::string sent_;
    int fd_ = -1;
};

bool is_temporary_of(const std::string& name, const std::string& output) {
    return std::regex_match(name, std::regex("\\." + output + "\\.[A-Za-z0-9]{6}"));
}

} // namespace

TEST(SafeOutput, FileSizeLimitWithTheDefaultDisposition) {
    TempDir dir;
    dir.write("big.src", numbers_source(65536)); // 1 MiB of output
    dir.write("out.tad", "previous good output");
    for (const char* output : {"out", "new"}) {
        Launch l = morvel_in(dir, {"big", output});
        l.file_size_limit = 64 * 1024;
        Process p(l);
        Process::End e = p.wait();
        EXPECT_FALSE(e.signaled) << "killed by " << strsignal(e.number);
        EXPECT_EQ(e.number, 1);
        EXPECT_EQ(p.err(),
                  "morvel: cannot write " + std::string(output) + ".tad: File too large\n");
        EXPECT_EQ(p.out().find("success"), std::string::npos);
    }
    EXPECT_EQ(dir.read("out.tad"), "previous good output");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"big.src", "out.tad"}));
}

// The target of a link is on a disk that fills up: the link, the target and the target's
// other names stay as they were. Without the right to mount a tmpfs, a file-size limit makes
// the target's writes fail instead.
TEST(SafeOutput, LinkToAFullDisk) {
    TempDir dir;
    Tmpfs disk(dir.file("disk"), "size=64k");
    const std::string previous = expected_output(numbers_source(64));
    dir.write("disk/target.tad", previous);
    link(dir.file("disk/target.tad").c_str(), dir.file("disk/other.tad").c_str());
    symlink("disk/target.tad", dir.file("link.tad").c_str());
    dir.write("big.src", numbers_source(65536));

    Launch l = morvel_in(dir, {"big", "link"});
    if (!disk.mounted()) l.file_size_limit = 32 * 1024;
    Process p(l);
    Process::End e = p.wait();
    EXPECT_FALSE(e.signaled);
    EXPECT_EQ(e.number, 1);
    EXPECT_EQ(p.err(), std::string("morvel: cannot write link.tad: ") +
                           (disk.mounted() ? "No space left on device" : "File too large") + "\n");
    EXPECT_TRUE(S_ISLNK(stat_of(dir.file("link.tad")).st_mode));
    EXPECT_EQ(dir.read("disk/target.tad"), previous);
    EXPECT_EQ(dir.read("disk/other.tad"), previous);
    EXPECT_TRUE(hidden_in(dir.file("disk")).empty());
    EXPECT_TRUE(hidden_in(dir.path()).empty());
    if (!disk.mounted()) {
        if (under_ci()) FAIL() << disk.why();
        GTEST_SKIP() << disk.why() << "; a file-size limit was used instead";
    }
}

TEST(SafeOutput, LinksAndPermissionBitsAreKept) {
    TempDir dir;
    const std::string source = numbers_source(10);
    dir.write("s.src", source);
    mkdir(dir.file("real").c_str(), 0755);
    dir.write("real/doc.tad", "old");
    chmod(dir.file("real/doc.tad").c_str(), 0640);
    link(dir.file("real/doc.tad").c_str(), dir.file("hard.tad").c_str());
    symlink("real/doc.tad", dir.file("soft.tad").c_str());
    symlink("real/made.tad", dir.file("dangling.tad").c_str());
    const ino_t old_inode = stat_of(dir.file("real/doc.tad")).st_ino;

    mode_t old_mask = umask(027);
    CliResult r1 = run_in(dir, kMorvel, {"s", "soft"});
    CliResult r2 = run_in(dir, kMorvel, {"s", "dangling"});
    CliResult r3 = run_in(dir, kMorvel, {"s", "fresh"});
    umask(old_mask);
    EXPECT_EQ(r1.status, 0) << r1.err;
    EXPECT_EQ(r2.status, 0) << r2.err;
    EXPECT_EQ(r3.status, 0) << r3.err;
    EXPECT_EQ(r1.out, report("s.src", static_cast<long long>(source.size()), "soft.tad",
                             static_cast<long long>(expected_output(source).size())));
    // The links stay links; the file they point to is replaced, with its permission bits.
    EXPECT_TRUE(S_ISLNK(stat_of(dir.file("soft.tad")).st_mode));
    EXPECT_TRUE(S_ISLNK(stat_of(dir.file("dangling.tad")).st_mode));
    EXPECT_EQ(dir.read("real/doc.tad"), expected_output(source));
    EXPECT_EQ(dir.read("real/made.tad"), expected_output(source));
    EXPECT_EQ(stat_of(dir.file("real/doc.tad")).st_mode & 07777, 0640u);
    EXPECT_NE(stat_of(dir.file("real/doc.tad")).st_ino, old_inode);
    // Another hard link keeps the old file; a new file gets 0666 less the umask.
    EXPECT_EQ(dir.read("hard.tad"), "old");
    EXPECT_EQ(stat_of(dir.file("fresh.tad")).st_mode & 07777, 0640u);
    EXPECT_TRUE(hidden_in(dir.path()).empty());
    EXPECT_TRUE(hidden_in(dir.file("real")).empty());
}

TEST(SafeOutput, DevicesAndFifosAreWrittenInPlace) {
    TempDir dir;
    const std::string source = numbers_source(10);
    dir.write("s.src", source);
    symlink("/dev/null", dir.file("null.tad").c_str());
    CliResult r = run_in(dir, kMorvel, {"s", "null"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, report("s.src", static_cast<long long>(source.size()), "null.tad", 0));
    EXPECT_TRUE(S_ISLNK(stat_of(dir.file("null.tad")).st_mode));
    EXPECT_TRUE(S_ISCHR(stat_of("/dev/null").st_mode));

    mkfifo(dir.file("pipe.tad").c_str(), 0644);
    Watchdog watchdog(60);
    Process p(morvel_in(dir, {"s", "pipe"}));
    int reader = open(dir.file("pipe.tad").c_str(), O_RDONLY | O_CLOEXEC); // morvel has opened it
    ASSERT_GE(reader, 0);
    std::string got;
    char b[4096];
    for (ssize_t n; (n = read(reader, b, sizeof b)) > 0;)
        got.append(b, static_cast<std::size_t>(n));
    close(reader);
    Process::End e = p.wait();
    EXPECT_EQ(e.number, 0) << p.err();
    EXPECT_EQ(got, expected_output(source));
    EXPECT_TRUE(S_ISFIFO(stat_of(dir.file("pipe.tad")).st_mode));
    EXPECT_TRUE(hidden_in(dir.path()).empty());
}

// An output name that is a character device or a FIFO is written as named, without the
// extension a file name gets; standard output itself, under any name, is refused, since the
// report would be mixed into the bytes.
TEST(SafeOutput, DeviceOrFifoOutputKeepsItsNameAndStandardOutputIsRefused) {
    TempDir dir;
    const std::string source = numbers_source(10);
    dir.write("s.src", source);
    symlink("/dev/null", dir.file("sink").c_str());
    CliResult r = run_in(dir, kMorvel, {"s", "sink"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, report("s.src", static_cast<long long>(source.size()), "sink", 0));
    EXPECT_FALSE(dir.exists("sink.tad"));

    mkfifo(dir.file("pipe").c_str(), 0644);
    // Open first, without waiting for a writer; the output fits in the FIFO.
    const int reader = open(dir.file("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    r = run_in(dir, kMorvel, {"s", "pipe"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string got;
    char b[4096];
    for (ssize_t n; (n = read(reader, b, sizeof b)) > 0;)
        got.append(b, static_cast<std::size_t>(n));
    close(reader);
    EXPECT_EQ(got, expected_output(source));
    EXPECT_FALSE(dir.exists("pipe.tad"));

    const std::string refused = "file:/dev/stdout\n"
                                "morvel: the output is standard output, where the console text "
                                "goes\n";
    const std::string run = "'" + kMorvel + "' s /dev/stdout";
    for (const std::string& line :
         {run + " > out.txt", "{ " + run + "; echo $? > st; } | cat > out.txt; exit $(cat st)"}) {
        r = run_in(dir, "/bin/sh", {"-c", line});
        EXPECT_EQ(r.status, 1) << line;
        EXPECT_EQ(r.err, refused) << line;
        EXPECT_EQ(dir.read("out.txt"), "") << line;
    }
    // Standard output on the null device loses nothing there.
    r = run_in(dir, "/bin/sh", {"-c", "'" + kMorvel + "' s /dev/stdout > /dev/null"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{"out.txt", "pipe", "s.src", "sink", "st"}));
}

// morvel big.src out.tad | head -c 10: the reader goes away, the output is completed and
// renamed all the same, and the run says the console could not be written (status 1 over 2).
TEST(SafeOutput, ConsolePipeClosedByItsReader) {
    TempDir dir;
    const std::string source = noisy_source(100000); // 2.4 MB of messages
    dir.write("e.src", source);
    dir.write("e.tad", "previous");
    int console[2];
    ASSERT_EQ(pipe2(console, O_CLOEXEC), 0);
    Launch l = morvel_in(dir, {"e"});
    l.streams[1] = console[1];
    Watchdog watchdog(60);
    Process p(l);
    close(console[1]);
    char head[10];
    ASSERT_EQ(read(console[0], head, sizeof head), 10);
    close(console[0]);
    Process::End e = p.wait();
    EXPECT_FALSE(e.signaled) << "killed by " << strsignal(e.number);
    EXPECT_EQ(e.number, 1);
    EXPECT_EQ(std::string(head, 10), "  Morvel v");
    EXPECT_EQ(p.err(), "morvel: cannot write standard output: Broken pipe\n");
    EXPECT_EQ(dir.read("e.tad"), expected_output(source));
    EXPECT_TRUE(hidden_in(dir.path()).empty());
}

TEST(SafeOutput, ConsoleOnAFullDevice) {
    TempDir dir;
    const std::string source = noisy_source(3);
    dir.write("e.src", source);
    Launch l = morvel_in(dir, {"e"});
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    l.streams[1] = full;
    Process p(l);
    close(full);
    EXPECT_EQ(p.wait().number, 1);
    EXPECT_EQ(p.err(), "morvel: cannot write standard output: No space left on device\n");
    EXPECT_EQ(dir.read("e.tad"), expected_output(source));
}

// morvel errs.src e.tad <&- >&- 2>&-: no file morvel opens becomes a standard stream, so the
// console text never lands in the output; a closed standard output is a console not written.
TEST(SafeOutput, ClosedStandardStreams) {
    const std::string source = noisy_source(3);
    const std::string console = assemble_text(source).console;
    struct Case {
        bool closed[3];
        int status;
        std::string err;
    } cases[] = {
        {{true, true, true}, 1, ""},
        {{true, true, false}, 1, "morvel: cannot write standard output: Bad file descriptor\n"},
        {{false, true, false}, 1, "morvel: cannot write standard output: Bad file descriptor\n"},
        {{true, false, true}, 2, ""},
        {{true, false, false}, 2, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("errs.src", source);
        Launch l = morvel_in(dir, {"errs", "e"});
        for (int k = 0; k < 3; k++)
            if (c.closed[k]) l.streams[k] = Launch::kClosed;
        const std::string which =
            std::to_string(c.closed[0]) + std::to_string(c.closed[1]) + std::to_string(c.closed[2]);
        Process p(l);
        EXPECT_EQ(p.wait().number, c.status) << which;
        EXPECT_EQ(dir.read("e.tad"), expected_output(source)) << which;
        if (!c.closed[2]) {
            EXPECT_EQ(p.err(), c.err) << which;
        }
        if (!c.closed[1]) {
            EXPECT_NE(p.out().find(console), std::string::npos) << which;
        }
        EXPECT_TRUE(hidden_in(dir.path()).empty()) << which;
    }
}

// SIGINT, SIGTERM and SIGHUP while the output is being written: the temporary file goes, the
// previous output stays byte for byte, and the run ends by the signal.
TEST(SafeOutput, StoppingSignalsMidRunKeepThePreviousOutput) {
    const std::string previous = expected_output(numbers_source(100, 7));
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir dir;
        dir.write("out.tad", previous);
        FifoSource source(dir, "s.src");
        Watchdog watchdog(60);
        Process p(morvel_in(dir, {"s", "out"}));
        source.start();
        std::vector<std::string> temps = hidden_in(dir.path());
        ASSERT_EQ(temps.size(), 1u) << strsignal(sig);
        EXPECT_TRUE(is_temporary_of(temps[0], "out\\.tad")) << temps[0];
        p.signal(sig);
        Process::End e = p.wait();
        EXPECT_TRUE(e.signaled) << strsignal(sig);
        EXPECT_EQ(e.number, sig) << strsignal(sig);
        EXPECT_EQ(dir.read("out.tad"), previous) << strsignal(sig);
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"out.tad", "s.src"}))
            << strsignal(sig);
    }
}

// nohup morvel ...: a hangup the run was started to ignore does not stop it.
TEST(SafeOutput, IgnoredHangupDoesNotStopTheRun) {
    TempDir dir;
    FifoSource source(dir, "s.src");
    Watchdog watchdog(60);
    Launch l = morvel_in(dir, {"s", "out"});
    l.ignored_signals = {SIGHUP};
    Process p(l);
    source.start();
    p.signal(SIGHUP);
    source.finish("END ARRAY\n");
    Process::End e = p.wait();
    EXPECT_FALSE(e.signaled);
    EXPECT_EQ(e.number, 0);
    EXPECT_EQ(dir.read("out.tad"), expected_output(source.sent()));
}

// A SIGKILL cannot be handled: the temporary file stays, under a name that says what it is,
// and the previous output is untouched.
TEST(SafeOutput, SigkillLeavesOnlyTheTemporaryFile) {
    TempDir dir;
    const std::string previous = expected_output(numbers_source(100, 7));
    dir.write("out.tad", previous);
    FifoSource source(dir, "s.src");
    Watchdog watchdog(60);
    Process p(morvel_in(dir, {"s", "out"}));
    source.start();
    p.signal(SIGKILL);
    Process::End e = p.wait();
    EXPECT_TRUE(e.signaled);
    EXPECT_EQ(e.number, SIGKILL);
    EXPECT_EQ(dir.read("out.tad"), previous);
    std::vector<std::string> temps = hidden_in(dir.path());
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_TRUE(is_temporary_of(temps[0], "out\\.tad")) << temps[0];
}

// Two runs on one output, both under way at once: each writes its own temporary file, and the
// output is the whole of the one that finished last, in either order.
TEST(SafeOutput, TwoRunsAtOnceLeaveOneWholeOutput) {
    for (bool first_finishes_first : {true, false}) {
        TempDir dir;
        FifoSource a(dir, "a.src");
        FifoSource b(dir, "b.src");
        Watchdog watchdog(60);
        Process pa(morvel_in(dir, {"a", "out"}));
        a.start();
        Process pb(morvel_in(dir, {"b", "out"}));
        b.start();
        EXPECT_EQ(hidden_in(dir.path()).size(), 2u);
        FifoSource& early = first_finishes_first ? a : b;
        FifoSource& late = first_finishes_first ? b : a;
        Process& p_early = first_finishes_first ? pa : pb;
        Process& p_late = first_finishes_first ? pb : pa;
        early.finish("9 9 9\n");
        EXPECT_EQ(p_early.wait().number, 0);
        EXPECT_EQ(dir.read("out.tad"), expected_output(early.sent()));
        late.finish("1 1\n");
        EXPECT_EQ(p_late.wait().number, 0);
        EXPECT_EQ(dir.read("out.tad"), expected_output(late.sent()));
        EXPECT_TRUE(hidden_in(dir.path()).empty());
    }
}

// A folder that takes no new file (as root, a tmpfs with no inode left: root ignores permission
// bits): a file already there is written in place, a new name cannot be opened.
TEST(SafeOutput, FolderWithoutRoomForATemporaryFile) {
    TempDir dir;
    Tmpfs disk(dir.file("disk"), "size=4m,nr_inodes=2"); // the root folder and one file
    TMPFS_OR_SKIP(disk);
    dir.write("disk/out.tad", "previous");
    const ino_t inode = stat_of(dir.file("disk/out.tad")).st_ino;
    const std::string source = numbers_source(100);
    dir.write("s.src", source);

    CliResult r = run_in(dir, kMorvel, {"s", "disk/out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("disk/out.tad"), expected_output(source));
    EXPECT_EQ(stat_of(dir.file("disk/out.tad")).st_ino, inode) << "written in place";

    r = run_in(dir, kMorvel, {"s", "disk/New"}, {.locale = "C.UTF-8"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "file:disk/new.tad\n出力ファイルがオープンできません。\n"
                     "※ファイル名が不正です。\n"
                     "※ファイルが存在しないか、拡張子が違います。\n"
                     "※あるいはオプションが不正です。\n");
    EXPECT_EQ(r.out, "");

    // Written in place and failed: the incomplete file is removed.
    dir.write("big.src", numbers_source(65536));
    r = run_in(dir, kMorvel, {"big", "disk/out"}, {.file_size_limit = 64 * 1024});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "morvel: cannot write disk/out.tad: File too large\n");
    EXPECT_TRUE(names_in(dir.file("disk")).empty());
}

// Stopped while writing in place: the incomplete output is removed, as after a failure.
TEST(SafeOutput, StoppedInPlaceRunRemovesTheIncompleteOutput) {
    TempDir dir;
    Tmpfs disk(dir.file("disk"), "size=4m,nr_inodes=2");
    TMPFS_OR_SKIP(disk);
    dir.write("disk/out.tad", "previous");
    FifoSource source(dir, "s.src");
    Watchdog watchdog(60);
    Process p(morvel_in(dir, {"s", "disk/out"}));
    source.start();
    EXPECT_NE(dir.read("disk/out.tad"), "previous") << "written in place";
    p.signal(SIGTERM);
    Process::End e = p.wait();
    EXPECT_TRUE(e.signaled);
    EXPECT_EQ(e.number, SIGTERM);
    EXPECT_TRUE(names_in(dir.file("disk")).empty());
}

// The checks that come first (a source that cannot be opened or is a folder, an output that is
// the source, a name too long, a folder that does not exist) create nothing.
TEST(SafeOutput, RefusedRunsCreateNothing) {
    TempDir dir;
    dir.write("a.tad", "BEGIN TAD\n");
    mkdir(dir.file("d.src").c_str(), 0755);
    const std::vector<std::string> before = names_in(dir.path());
    const std::vector<std::vector<std::string>> runs = {
        {"missing", "out"},     {"d", "out"}, {"a.tad"}, {"a.tad", std::string(5000, 'x')},
        {"a.tad", "nodir/out"},
    };
    for (const auto& args : runs) {
        CliResult r = run_in(dir, kMorvel, args);
        EXPECT_EQ(r.status, 1) << args[0] << " " << args.back().substr(0, 20);
        EXPECT_EQ(names_in(dir.path()), before) << args[0] << " " << args.back().substr(0, 20);
    }
    EXPECT_EQ(dir.read("a.tad"), "BEGIN TAD\n");
}

namespace {

// Where morvel stands in reading `path`: the offset of its descriptor of that file, or -1 when
// it holds none (not opened yet, or closed again).
long long read_offset(pid_t pid, const std::string& path) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fds, ec)) {
        char to[4096];
        const ssize_t n = readlink(e.path().c_str(), to, sizeof to);
        if (n <= 0 || std::string(to, static_cast<std::size_t>(n)) != path) continue;
        const std::string info =
            read_file("/proc/" + std::to_string(pid) + "/fdinfo/" + e.path().filename().string());
        return std::stoll(info.substr(info.find("pos:") + 4));
    }
    return -1;
}

} // namespace

// A regular source written or replaced while morvel reads it: the output would mix two files,
// so the run fails and the output name is left as it was. The test lets morvel run in short
// steps, stopped in between, until it is stopped with the source half read.
TEST(SafeOutput, SourceChangedWhileReadFails) {
    struct Case {
        const char* what;
        void (*change)(const TempDir& dir);
    };
    const Case cases[] = {
        {"appended",
         [](const TempDir& dir) {
             const int fd = open(dir.file("s.src").c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(write(fd, "1 2 3\n", 6), 6);
             close(fd);
         }},
        {"cut short", [](const TempDir& dir) { truncate(dir.file("s.src").c_str(), 1000); }},
        {"replaced",
         [](const TempDir& dir) {
             dir.write("other.src", "BEGIN ARRAY\n1 2 3\n");
             rename(dir.file("other.src").c_str(), dir.file("s.src").c_str());
         }},
    };
    const std::string source = numbers_source(2000000);
    Watchdog watchdog(120);
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("out.tad", "previous");
        bool changed = false;
        for (int attempt = 0; attempt < 20 && !changed; attempt++) {
            dir.write("s.src", source);
            Process p(morvel_in(dir, {"s", "out"}));
            for (useconds_t step = 50;; step += 50) {
                p.stop();
                const long long at = read_offset(p.pid(), dir.file("s.src"));
                if (at > 0 && at < static_cast<long long>(source.size())) {
                    c.change(dir);
                    changed = true;
                }
                p.signal(SIGCONT);
                if (changed || at == static_cast<long long>(source.size())) break;
                if (at < 0 && step > 200000) break; // ended, or never opened it
                usleep(step);
            }
            const Process::End e = p.wait();
            if (!changed) continue;
            EXPECT_FALSE(e.signaled) << c.what;
            EXPECT_EQ(e.number, 1) << c.what;
            EXPECT_EQ(p.err(), "morvel: s.src changed while it was read\n") << c.what;
            EXPECT_TRUE(dir.read("out.tad") == "previous") << c.what << ": the output was replaced";
            EXPECT_TRUE(hidden_in(dir.path()).empty()) << c.what;
        }
        EXPECT_TRUE(changed) << c.what << ": morvel was never stopped with its source half read";
    }
}
