// SafeFile: an output replaced only when complete, links and permission bits kept, devices and
// FIFOs written in place, and every failure leaving the target as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "src/writer.h"
#include "sys/cleanup.h"
#include "sys/fd_stream.h"
#include "sys/safe_file.h"
#include "tests/support/cli.h"
#include "tests/support/faults.h"
#include "tests/support/privilege.h"

using morvel::sys::SafeFile;

namespace {

// Writes bytes through the buffered writer the commands use; false when it failed.
bool write_all(int fd, const std::string& bytes) {
    morvel::FdOutput out(fd);
    morvel::Writer w(out);
    // The result of put is not looked at: bytes may still sit in the buffer, so flush gives the
    // verdict for the whole write.
    w.put(bytes.data(), bytes.size());
    return w.flush();
}

// Looks at the link itself, not its target, so the tests can check that a link is still a link
// after a commit.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode;
}

// Tells replacement from rewriting: a file renamed into place brings its own inode number, while
// one written in place keeps the old number.
ino_t inode_of(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_ino;
}

// Sets the process-wide umask for one scope. umask returns the previous mask, which old_ keeps for
// the destructor, so the mask is restored even when a failed ASSERT leaves the test early.
class UmaskGuard {
  public:
    explicit UmaskGuard(mode_t m) : old_(umask(m)) {}
    ~UmaskGuard() { umask(old_); }

  private:
    mode_t old_;
};

// Runs fn in a child process as an unprivileged user (become_unprivileged); its return value is
// the child's exit status, 99 when it could not drop root's privileges.
int unprivileged(const std::function<int()>& fn) {
    pid_t pid = fork();
    if (pid == 0) {
        if (const char* why = become_unprivileged(); *why != '\0') {
            std::fprintf(stderr, "cannot test permissions: %s\n", why);
            _exit(99);
        }
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

} // namespace

TEST(SafeFile, NewFileAppearsOnlyAtCommit) {
    TempDir dir;
    // With this mask a new file must end as 0666 & ~027 = 0640, which differs from the 0600 that
    // mkstemp gives a temporary file, so the mode has to be set on purpose.
    UmaskGuard mask(027);
    SafeFile f;
    ASSERT_TRUE(f.open(dir.file("out.tad").c_str()));
    EXPECT_FALSE(f.direct());
    EXPECT_FALSE(dir.exists("out.tad"));
    // ".out.tad." and six letters or digits, beside the target.
    const std::string temp = f.temporary_name();
    EXPECT_EQ(temp.size(), std::string(".out.tad.").size() + 6) << temp;
    EXPECT_EQ(temp.rfind(".out.tad.", 0), 0u) << temp;
    // The temporary file is the only entry, and it lies in the target's own folder, where a rename
    // can put it in place in one step.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{temp});
    ASSERT_TRUE(write_all(f.fd(), "new bytes"));
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(f.fd(), -1);
    EXPECT_EQ(dir.read("out.tad"), "new bytes");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.tad"});
    EXPECT_EQ(mode_of(dir.file("out.tad")) & 07777, 0640u); // 0666 less the umask
}

TEST(SafeFile, ReplacedFileKeepsItsPermissionBitsAndOldContentsUntilCommit) {
    TempDir dir;
    UmaskGuard mask(022);
    dir.write("out.tad", "old");
    // 0604 is neither the 0644 a new file would get under mask 022 nor a private 0600, so the
    // checks pass only if the bits were taken from the old file.
    chmod(dir.file("out.tad").c_str(), 0604);
    const ino_t old_inode = inode_of(dir.file("out.tad"));
    SafeFile f;
    ASSERT_TRUE(f.open(dir.file("out.tad").c_str()));
    ASSERT_TRUE(write_all(f.fd(), "new contents"));
    EXPECT_EQ(dir.read("out.tad"), "old");
    // The bits are already on the temporary file before commit, so the target never shows up with
    // other permissions.
    EXPECT_EQ(mode_of(dir.path() + "/" + f.temporary_name()) & 07777, 0604u);
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(dir.read("out.tad"), "new contents");
    EXPECT_EQ(mode_of(dir.file("out.tad")) & 07777, 0604u);
    // A different inode shows that the old file was replaced by a rename and not overwritten.
    EXPECT_NE(inode_of(dir.file("out.tad")), old_inode);
    EXPECT_TRUE(hidden_entries(dir.path()).empty());
}

TEST(SafeFile, AbandonLeavesTheTargetAsItWas) {
    TempDir dir;
    dir.write("old.tad", "previous");
    for (const char* name : {"old.tad", "new.tad"}) {
        {
            SafeFile f;
            ASSERT_TRUE(f.open(dir.file(name).c_str()));
            ASSERT_TRUE(write_all(f.fd(), "partial"));
            // The first round ends by an explicit abandon, the second by the destructor at the
            // closing brace; both must leave the same state.
            if (std::string(name) == "old.tad") f.abandon(); // the other by the destructor
        }
        EXPECT_EQ(dir.read("old.tad"), "previous") << name;
        EXPECT_FALSE(dir.exists("new.tad")) << name;
        EXPECT_TRUE(hidden_entries(dir.path()).empty()) << name;
    }
}

TEST(SafeFile, FailuresLeaveThePreviousFileAndNoTemporary) {
    // write_budget is the number of bytes that can be written before ENOSPC, with -1 in the rows
    // where writing succeeds. A close_error or rename_error of 0 means that step does not fail,
    // and expected is the errno the caller must see.
    struct Case {
        const char* what;
        long write_budget;
        int close_error, rename_error, expected;
    } cases[] = {
        {"write fails at once", 0, 0, 0, ENOSPC},
        {"write fails after 100000 bytes", 100000, 0, 0, ENOSPC},
        {"close fails", -1, EIO, 0, EIO},
        {"rename fails", -1, 0, EBUSY, EBUSY},
    };
    // Larger than the budget of 100000, so that row fails partway through, with part of the data
    // already on disk.
    const std::string big(300000, 'x');
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("out.tad", "previous");
        Faults faults;
        Faults::write_budget = c.write_budget;
        Faults::close_error = c.close_error;
        Faults::rename_error = c.rename_error;
        SafeFile f;
        ASSERT_TRUE(f.open(dir.file("out.tad").c_str())) << c.what;
        // The name is taken while the file is open, since the size check below needs the path of
        // the temporary file.
        const std::string temp = dir.path() + "/" + f.temporary_name();
        // Built by hand instead of through write_all, because the error kept in the Writer is
        // checked as well.
        morvel::FdOutput out(f.fd());
        morvel::Writer w(out);
        w.put(big.data(), big.size());
        // Write failures show up in flush and the caller abandons; close and rename failures show
        // up only in commit, which must clean up by itself.
        if (!w.flush()) {
            EXPECT_EQ(w.error(), c.expected) << c.what;
            if (c.write_budget > 0) {
                struct stat st {};
                // Looked at before abandon, which removes the file. For a budget of 100000 the
                // size must be exactly 100000: the part that fits is written, not dropped.
                stat(temp.c_str(), &st);
                EXPECT_EQ(st.st_size, c.write_budget) << c.what << ": the bytes that fit";
            }
            f.abandon();
        } else {
            // Cleared so that an error left by an earlier row cannot pass for the one commit
            // reports.
            errno = 0;
            EXPECT_FALSE(f.commit()) << c.what;
            EXPECT_EQ(errno, c.expected) << c.what;
        }
        EXPECT_EQ(dir.read("out.tad"), "previous") << c.what;
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.tad"}) << c.what;
    }
}

TEST(SafeFile, SymbolicLinksAreKeptAndTheirTargetReplaced) {
    TempDir dir;
    mkdir(dir.file("real").c_str(), 0755);
    mkdir(dir.file("links").c_str(), 0755);
    dir.write("real/doc.tad", "old");
    chmod(dir.file("real/doc.tad").c_str(), 0600);
    // A relative link is resolved from the folder it lies in, not from the current one: second.tad
    // leads to first.tad, then to links/../real/doc.tad, which is real/doc.tad.
    symlink("../real/doc.tad", dir.file("links/first.tad").c_str()); // relative, another folder
    symlink("first.tad", dir.file("links/second.tad").c_str());      // a chain of two
    symlink(dir.file("real/new.tad").c_str(), dir.file("dangling.tad").c_str());

    SafeFile f;
    ASSERT_TRUE(f.open(dir.file("links/second.tad").c_str()));
    // Two entries are doc.tad and the temporary file. It must be beside the final target, not
    // beside the link, since a rename cannot cross file systems.
    EXPECT_EQ(entries(dir.file("real")).size(), 2u) << "the temporary file is beside the target";
    ASSERT_TRUE(write_all(f.fd(), "through two links"));
    ASSERT_TRUE(f.commit());
    EXPECT_TRUE(S_ISLNK(mode_of(dir.file("links/first.tad"))));
    EXPECT_TRUE(S_ISLNK(mode_of(dir.file("links/second.tad"))));
    EXPECT_EQ(dir.read("real/doc.tad"), "through two links");
    EXPECT_EQ(mode_of(dir.file("real/doc.tad")) & 07777, 0600u);

    // The same object is opened again after its commit. The link's target does not exist yet, so
    // the commit has to create it and leave the link alone.
    ASSERT_TRUE(f.open(dir.file("dangling.tad").c_str()));
    ASSERT_TRUE(write_all(f.fd(), "made"));
    ASSERT_TRUE(f.commit());
    EXPECT_TRUE(S_ISLNK(mode_of(dir.file("dangling.tad"))));
    EXPECT_EQ(dir.read("real/new.tad"), "made");
    EXPECT_EQ(entries(dir.file("real")), (std::vector<std::string>{"doc.tad", "new.tad"}));
}

TEST(SafeFile, HardLinkedNamesKeepTheOldFile) {
    TempDir dir;
    dir.write("out.tad", "old");
    // Both names now share one inode. The rename points out.tad at a new file, so other.tad keeps
    // the old contents; writing in place would have changed both.
    link(dir.file("out.tad").c_str(), dir.file("other.tad").c_str());
    SafeFile f;
    ASSERT_TRUE(f.open(dir.file("out.tad").c_str()));
    ASSERT_TRUE(write_all(f.fd(), "new"));
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(dir.read("out.tad"), "new");
    EXPECT_EQ(dir.read("other.tad"), "old");
}

TEST(SafeFile, DevicesAndFifosAreWrittenInPlaceAndNeverRemoved) {
    TempDir dir;
    symlink("/dev/null", dir.file("null.tad").c_str());
    mkfifo(dir.file("pipe.tad").c_str(), 0644);
    // A reader must exist first, or opening the FIFO for writing would block. O_NONBLOCK lets this
    // open return without a writer, and keeping it open holds the bytes of both rounds until they
    // are read.
    int reader = open(dir.file("pipe.tad").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    for (const char* name : {"null.tad", "pipe.tad"}) {
        for (bool keep : {true, false}) {
            SafeFile f;
            ASSERT_TRUE(f.open(dir.file(name).c_str())) << name;
            EXPECT_TRUE(f.direct()) << name;
            // Nothing is made beside a device or FIFO, so there is no temporary name to report.
            EXPECT_TRUE(f.temporary_name().empty());
            ASSERT_TRUE(write_all(f.fd(), "bytes")) << name;
            if (keep) {
                EXPECT_TRUE(f.commit()) << name;
            } else {
                f.abandon();
            }
        }
    }
    char got[32] = {};
    // Five bytes from the committed round and five from the abandoned one make 10: what went into
    // a pipe cannot be taken back. got is zero-filled, so it ends as a C string.
    EXPECT_EQ(read(reader, got, sizeof got), 10);
    EXPECT_EQ(std::string(got), "bytesbytes");
    close(reader);
    // The link, the device and the FIFO must all outlive the abandoned rounds, where an ordinary
    // temporary file would be deleted.
    EXPECT_TRUE(S_ISLNK(mode_of(dir.file("null.tad"))));
    EXPECT_TRUE(S_ISCHR(mode_of("/dev/null")));
    EXPECT_TRUE(S_ISFIFO(mode_of(dir.file("pipe.tad"))));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"null.tad", "pipe.tad"}));
}

TEST(SafeFile, NamesThatCannotBeOpened) {
    TempDir dir;
    mkdir(dir.file("folder.tad").c_str(), 0755);
    // The link names itself, so resolving it can never finish and has to stop with ELOOP.
    symlink("loop.tad", dir.file("loop.tad").c_str());
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {dir.file("missing/out.tad"), ENOENT}, {dir.file("folder.tad"), EISDIR},
        {dir.file("folder.tad/"), EISDIR},     {dir.file("loop.tad"), ELOOP},
        {dir.path() + "/..", EISDIR},
    };
    for (const Case& c : cases) {
        SafeFile f;
        errno = 0;
        EXPECT_FALSE(f.open(c.path.c_str())) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        // A failed open leaves no descriptor in the object, and the listing after the loop shows
        // that it left no temporary file either.
        EXPECT_EQ(f.fd(), -1);
    }
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"folder.tad", "loop.tad"}));
}

TEST(SafeFile, LongestNameGetsAShortenedTemporaryName) {
    TempDir dir;
    // 255 bytes is the longest file name Linux allows. The leading dot, the second dot and six
    // characters would make 255 + 8 = 263, so the base has to be cut for the name to fit.
    const std::string name(255, 'n');
    SafeFile f;
    ASSERT_TRUE(f.open(dir.file(name).c_str()));
    EXPECT_EQ(f.temporary_name().size(), 255u);
    ASSERT_TRUE(write_all(f.fd(), "long"));
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(dir.read(name), "long");
}

TEST(SafeFile, TwoWritersOfOneTargetLeaveOneWholeFile) {
    TempDir dir;
    SafeFile a, b;
    ASSERT_TRUE(a.open(dir.file("out.tad").c_str()));
    ASSERT_TRUE(b.open(dir.file("out.tad").c_str()));
    // Each writer has its own temporary file, so their bytes cannot mix.
    EXPECT_NE(a.temporary_name(), b.temporary_name());
    ASSERT_TRUE(write_all(a.fd(), std::string(100000, 'a')));
    ASSERT_TRUE(write_all(b.fd(), std::string(50000, 'b')));
    // b commits first and a second, so the last commit wins: the result is 100000 times 'a', with
    // nothing left of b's 50000 bytes.
    ASSERT_TRUE(b.commit());
    ASSERT_TRUE(a.commit());
    EXPECT_EQ(dir.read("out.tad"), std::string(100000, 'a'));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.tad"});
}

TEST(SafeFile, AFullTableOfTemporariesRefusesTheNextOne) {
    TempDir dir;
    // The objects are built in place at full count, and each one holds one slot of the shared
    // table from its open until it is committed or dropped.
    std::vector<SafeFile> files(morvel::sys::kMaxTemporaries);
    for (std::size_t i = 0; i < files.size(); i++)
        ASSERT_TRUE(files[i].open(dir.file("f" + std::to_string(i)).c_str()));
    SafeFile extra;
    EXPECT_FALSE(extra.open(dir.file("extra").c_str()));
    // The table has a fixed size, so one more open is refused with EMFILE instead of making a file
    // that the table could not track.
    EXPECT_EQ(errno, EMFILE);
    // The destructors remove the uncommitted files and free their slots, after which the object
    // that was refused can open normally.
    files.clear();
    EXPECT_TRUE(entries(dir.path()).empty());
    EXPECT_TRUE(extra.open(dir.file("extra").c_str()));
}

// Root may write anywhere, so these run as an unprivileged user; the modes deny writing to the
// owner too, for a test run by the user who owns the files.
TEST(SafeFile, PermissionsAsAnUnprivilegedUser) {
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    mkdir(dir.file("open").c_str(), 0777);
    mkdir(dir.file("shut").c_str(), 0755);
    dir.write("open/readonly.tad", "kept");
    chmod(dir.file("open/readonly.tad").c_str(), 0444);
    dir.write("shut/writable.tad", "old");
    chmod(dir.file("shut/writable.tad").c_str(), 0666);
    chmod(dir.file("shut").c_str(), 0555);
    const std::string readonly = dir.file("open/readonly.tad");
    const std::string writable = dir.file("shut/writable.tad");
    const std::string fresh = dir.file("shut/fresh.tad");

    // A read-only file is refused, as opening it would be, not replaced.
    EXPECT_EQ(unprivileged([&] {
                  SafeFile f;
                  return !f.open(readonly.c_str()) && errno == EACCES ? 0 : 1;
              }),
              0);
    EXPECT_EQ(dir.read("open/readonly.tad"), "kept");
    // A folder that takes no new file: a writable file in it is written in place, and removed
    // when the run fails, since it is incomplete; a new name cannot be made.
    EXPECT_EQ(unprivileged([&] {
                  SafeFile f;
                  if (!f.open(writable.c_str()) || !f.direct()) return 1;
                  if (!write_all(f.fd(), "in place") || !f.commit()) return 2;
                  if (f.open(fresh.c_str()) || errno != EACCES) return 3;
                  return 0;
              }),
              0);
    EXPECT_EQ(dir.read("shut/writable.tad"), "in place");
    EXPECT_EQ(unprivileged([&] {
                  SafeFile f;
                  if (!f.open(writable.c_str()) || !write_all(f.fd(), "part")) return 1;
                  f.abandon(); // the folder refuses the removal too: the file is emptied
                  return 0;
              }),
              0);
    EXPECT_TRUE(dir.exists("shut/writable.tad"));
    EXPECT_EQ(dir.read("shut/writable.tad"), "");
    chmod(dir.file("shut").c_str(), 0755); // so that the folder can be removed
}

// A target written or replaced by somebody else after it was looked at is not renamed over: the
// other writer's bytes stay, and the temporary file goes.
TEST(SafeFile, CommitRefusesATargetThatChanged) {
    TempDir dir;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"appended", [&] { dir.write("doc.src", "old and more"); }},
        {"same size", [&] { dir.write("doc.src", "new"); }},
        {"replaced",
         [&] {
             dir.write("other", "old");
             rename(dir.file("other").c_str(), dir.file("doc.src").c_str());
         }},
        {"mode changed", [&] { chmod(dir.file("doc.src").c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        dir.write("doc.src", "old");
        chmod(dir.file("doc.src").c_str(), 0644);
        // An old modification time, so that a write within the same clock tick still shows.
        const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        utimensat(AT_FDCWD, dir.file("doc.src").c_str(), times, 0);
        struct stat before {};
        ASSERT_EQ(stat(dir.file("doc.src").c_str(), &before), 0);
        SafeFile f;
        ASSERT_TRUE(f.open(dir.file("doc.src").c_str(), SafeFile::InPlace::refused)) << c.what;
        ASSERT_TRUE(write_all(f.fd(), "repaired"));
        c.change();
        const std::string now = dir.read("doc.src");
        const bool unchanged = std::string(c.what) == "nothing";
        EXPECT_EQ(f.commit(&before), unchanged) << c.what;
        EXPECT_EQ(f.changed(), !unchanged) << c.what;
        EXPECT_EQ(dir.read("doc.src"), unchanged ? "repaired" : now) << c.what;
        EXPECT_TRUE(hidden_entries(dir.path()).empty()) << c.what;
    }
}

// An unprivileged writer's write clears the set-ID bits of the file written; the replacement
// gets them back at commit, when it keeps the owner and group they belong to.
TEST(SafeFile, SetIdAndStickyBitsKeptForAnUnprivilegedUser) {
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    const std::string target = dir.file("tool");
    EXPECT_EQ(unprivileged([&] {
                  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                  if (fd < 0 || close(fd) != 0 || chmod(target.c_str(), 07755) != 0) return 1;
                  SafeFile f;
                  if (!f.open(target.c_str()) || !write_all(f.fd(), "new") || !f.commit()) return 2;
                  return (mode_of(target) & 07777) == 07755 ? 0 : 3;
              }),
              0);
    EXPECT_EQ(dir.read("tool"), "new");
    if (geteuid() != 0) return; // a file of another user takes root to make
    // Root's set-ID file replaced by another user, who cannot give it to root: the new file is
    // that user's, and without the set-ID bits, which would make it set-ID to that user.
    dir.write("roots", "old");
    const std::string roots = dir.file("roots");
    ASSERT_EQ(chmod(roots.c_str(), 07777), 0);
    EXPECT_EQ(unprivileged([&] {
                  SafeFile f;
                  if (!f.open(roots.c_str()) || !write_all(f.fd(), "new") || !f.commit()) return 2;
                  return (mode_of(roots) & 07777) == 01777 ? 0 : 3;
              }),
              0);
    EXPECT_EQ(dir.read("roots"), "new");
}

// A user's own file is replaced through a temporary file or not at all: a folder that takes no
// new file, or a name that is no regular file, is refused and left as it was.
TEST(SafeFile, InPlaceRefusedLeavesTheFileAlone) {
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    mkdir(dir.file("shut").c_str(), 0755);
    dir.write("shut/doc.src", "kept");
    chmod(dir.file("shut/doc.src").c_str(), 0666);
    const std::string doc = dir.file("shut/doc.src");
    EXPECT_EQ(unprivileged([&] {
                  SafeFile f;
                  if (f.open(doc.c_str(), SafeFile::InPlace::refused)) return 1;
                  if (errno != EACCES || !f.no_temporary()) return 2;
                  return 0;
              }),
              0);
    EXPECT_EQ(dir.read("shut/doc.src"), "kept");
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0666), 0);
    SafeFile f;
    EXPECT_FALSE(f.open(dir.file("fifo").c_str(), SafeFile::InPlace::refused));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(f.no_temporary());
}
