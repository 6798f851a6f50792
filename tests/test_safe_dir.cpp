// SafeDir: a folder that appears whole or not at all, replaces an old one only when forced and
// complete, and whose entries cannot reach outside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sys/cleanup.h"
#include "tests/support/cli.h"
#include "tests/support/faults.h"
#include "unpack/safe_dir.h"

using morvel::sys::SafeDir;

namespace {

// Makes one file inside the folder being built and writes the bytes with a single write(),
// counting a short write as failure. close_file() stands before ok in the return so that the
// descriptor is closed even when the write failed.
bool put_file(SafeDir& d, const char* relative, const std::string& bytes) {
    int fd = d.create_file(relative);
    if (fd < 0) return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return d.close_file(fd) && ok;
}

// Uses lstat(), so a link reports its own type instead of its target's. For a missing path the
// zeroed struct gives 0.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode;
}

// An old folder "out" with a file and a sub-folder.
void make_old_folder(const TempDir& dir) {
    // 0750 differs from the 0755 that a new folder gets under umask 022, so a test can tell
    // whether a replacement took over the old folder's bits.
    mkdir(dir.file("out").c_str(), 0750);
    mkdir(dir.file("out/sub").c_str(), 0755);
    dir.write("out/old.txt", "old");
    dir.write("out/sub/deep.txt", "deep");
}

} // namespace

TEST(SafeDir, FolderAppearsWholeAtCommit) {
    TempDir dir;
    // Fixes the bits expected after commit: 0777 less 022 is the 0755 checked below.
    mode_t old_mask = umask(022);
    SafeDir d;
    ASSERT_TRUE(d.create(dir.file("out").c_str(), false));
    // rfind() from position 0 can match only at the start, so this tests a prefix; the rest of the
    // name varies.
    EXPECT_EQ(d.temporary_name().rfind(".out.", 0), 0u);
    EXPECT_FALSE(dir.exists("out"));
    EXPECT_EQ(mode_of(dir.path() + "/" + d.temporary_name()) & 0777, 0700u) << "private";
    ASSERT_TRUE(d.make_dir("00-first"));
    ASSERT_TRUE(d.make_dir("00-first/inner"));
    ASSERT_TRUE(put_file(d, "00-first/0.tad", "record"));
    ASSERT_TRUE(put_file(d, "00-first/inner/x.bin", "x"));
    ASSERT_TRUE(put_file(d, "index.json", "{}"));
    ASSERT_TRUE(d.commit());
    umask(old_mask);
    // entries() lists hidden names too, so this also shows that the temporary name is gone.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out"});
    EXPECT_EQ(mode_of(dir.file("out")) & 0777, 0755u);
    EXPECT_EQ(dir.read("out/00-first/0.tad"), "record");
    EXPECT_EQ(dir.read("out/00-first/inner/x.bin"), "x");
    EXPECT_EQ(dir.read("out/index.json"), "{}");
}

TEST(SafeDir, AnExistingPathNeedsForce) {
    TempDir dir;
    make_old_folder(dir);
    dir.write("file", "a file");
    SafeDir d;
    EXPECT_FALSE(d.create(dir.file("out").c_str(), false));
    EXPECT_EQ(errno, EEXIST);
    // Force covers replacing a folder, not a plain file. The next case shows that a missing parent
    // is not made either.
    EXPECT_FALSE(d.create(dir.file("file").c_str(), true));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(d.create(dir.file("missing/out").c_str(), false));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"file", "out"}));
    EXPECT_EQ(dir.read("file"), "a file");
}

TEST(SafeDir, ForceReplacesTheOldFolderOnlyWhenComplete) {
    // With the file system's swap of two names, and without it (the old folder goes aside).
    for (bool swap : {true, false}) {
        TempDir dir;
        make_old_folder(dir);
        Faults faults;
        // With both flags reported as unsupported, commit can neither swap the two names nor ask
        // the kernel for a rename that refuses an existing target.
        if (!swap) Faults::unsupported_rename_flags = RENAME_EXCHANGE | RENAME_NOREPLACE;
        SafeDir d;
        ASSERT_TRUE(d.create(dir.file("out").c_str(), true));
        ASSERT_TRUE(put_file(d, "new.txt", "new"));
        EXPECT_EQ(dir.read("out/old.txt"), "old") << "untouched while the new one is built";
        ASSERT_TRUE(d.commit()) << swap;
        EXPECT_EQ(entries(dir.file("out")), std::vector<std::string>{"new.txt"}) << swap;
        EXPECT_EQ(mode_of(dir.file("out")) & 0777, 0750u) << "the old folder's bits";
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out"}) << swap;
    }
}

TEST(SafeDir, AbandonRemovesEverythingItMade) {
    TempDir dir;
    make_old_folder(dir);
    {
        // Nothing commits this object, so its destructor at the end of the block has to remove the
        // nested tree before the checks below.
        SafeDir d;
        ASSERT_TRUE(d.create(dir.file("out").c_str(), true));
        ASSERT_TRUE(d.make_dir("a"));
        ASSERT_TRUE(d.make_dir("a/b"));
        for (int i = 0; i < 300; i++) // more entries than one listing read returns
            ASSERT_TRUE(
                put_file(d, ("a/b/file-with-a-long-name-" + std::to_string(i)).c_str(), "x"));
        int open_fd = d.create_file("a/open.bin"); // still open when the folder is dropped
        ASSERT_GE(open_fd, 0);
        close(open_fd);
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out"});
    EXPECT_EQ(dir.read("out/sub/deep.txt"), "deep");
}

TEST(SafeDir, FailedCommitLeavesTheOldFolder) {
    TempDir dir;
    make_old_folder(dir);
    Faults faults;
    Faults::rename_error = EIO;
    // One round replaces the existing folder, the other makes a new name; after either failure
    // only the old folder may remain.
    for (bool force : {true, false}) {
        const char* name = force ? "out" : "new";
        SafeDir d;
        ASSERT_TRUE(d.create(dir.file(name).c_str(), force));
        ASSERT_TRUE(put_file(d, "x", "x"));
        EXPECT_FALSE(d.commit());
        // The object is still alive here, so the failed commit itself has removed the temporary
        // folder, and errno still holds the rename's error afterwards.
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out"});
        EXPECT_EQ(dir.read("out/old.txt"), "old");
    }
}

TEST(SafeDir, AFinalPathMadeMeanwhileIsNotReplaced) {
    TempDir dir;
    SafeDir d;
    ASSERT_TRUE(d.create(dir.file("out").c_str(), false));
    // The path was free when create() looked, so only commit can notice this folder. A plain
    // rename() would silently replace an empty directory.
    mkdir(dir.file("out").c_str(), 0755); // another process got there first
    EXPECT_FALSE(d.commit());
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out"});
    EXPECT_TRUE(entries(dir.file("out")).empty());
}

TEST(SafeDir, NamesCannotLeaveTheFolder) {
    TempDir dir;
    mkdir(dir.file("outside").c_str(), 0755);
    SafeDir d;
    ASSERT_TRUE(d.create(dir.file("out").c_str(), false));
    ASSERT_TRUE(d.make_dir("a"));
    ASSERT_TRUE(put_file(d, "a/taken", "first"));
    // Names are judged by their components, not by where they lead: "a/../x" would stay inside,
    // yet it is refused like "../x". Empty components count as bad too, hence "a//x" and "a/".
    for (const char* bad : {"", "/abs", ".", "..", "../x", "a/../x", "a//x", "a/.", "a/", "./a"}) {
        errno = 0;
        EXPECT_EQ(d.create_file(bad), -1) << bad;
        EXPECT_EQ(errno, EINVAL) << bad;
        EXPECT_FALSE(d.make_dir(bad)) << bad;
    }
    EXPECT_EQ(d.create_file("a/taken"), -1) << "never opened twice";
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(d.make_dir("a"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(d.create_file("missing/x"), -1);
    EXPECT_EQ(errno, ENOENT);
    // Links put into the folder from outside are never followed.
    const std::string inside = dir.path() + "/" + d.temporary_name();
    symlink(dir.file("outside").c_str(), (inside + "/link").c_str());
    // This link dangles, since outside/file does not exist. Creating through it would make that
    // file, which the check for an empty "outside" would reveal.
    symlink(dir.file("outside/file").c_str(), (inside + "/a/file").c_str());
    EXPECT_EQ(d.create_file("link/x"), -1);
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(d.make_dir("link/x"));
    EXPECT_EQ(d.create_file("a/file"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(entries(dir.file("outside")).empty());
    // Removal takes away the links themselves, and the folder they point to survives.
    d.abandon();
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"outside"});
}

TEST(SafeDir, ALinkAsTheFinalPathIsFollowed) {
    TempDir dir;
    make_old_folder(dir);
    // The relative target is resolved from the link's own folder, so it names the old folder
    // beside it. That folder is replaced, which is why create() needs force here.
    symlink("out", dir.file("link").c_str());
    SafeDir d;
    ASSERT_TRUE(d.create(dir.file("link").c_str(), true));
    ASSERT_TRUE(put_file(d, "new.txt", "new"));
    ASSERT_TRUE(d.commit());
    EXPECT_TRUE(S_ISLNK(mode_of(dir.file("link"))));
    EXPECT_EQ(entries(dir.file("out")), std::vector<std::string>{"new.txt"});
}
