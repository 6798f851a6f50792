// A tmpfs mounted on a folder for the length of a test, for disks that fill up. As root the
// test mounts it; any other user first makes a user and a mount namespace for the rest of the
// test process (`unshare -rm`: the user is root there, over the same files). Where neither is
// allowed, a test skips by name, and under CI=true fails (TMPFS_OR_SKIP). A test process that
// tests permissions must therefore mount no tmpfs before (become_unprivileged() refuses then).
#pragma once

#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "tests/support/privilege.h"

class Tmpfs {
  public:
    Tmpfs(const std::string& path, const char* options);
    ~Tmpfs();
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

  private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
};

// Ends the test where the disk could not be mounted: a failure under CI, else a skip, saying why.
#define TMPFS_OR_SKIP(disk)                                                                        \
    do {                                                                                           \
        if (!(disk).mounted()) {                                                                   \
            if (under_ci()) FAIL() << (disk).why();                                                \
            GTEST_SKIP() << (disk).why();                                                          \
        }                                                                                          \
    } while (false)

// For one case of a table (in a test, GoogleTest included): true where the disk is mounted;
// otherwise a failure under CI, else a line saying that the case is skipped and why.
inline bool tmpfs_case_runs(const Tmpfs& disk) {
    if (disk.mounted()) return true;
    if (under_ci()) {
        ADD_FAILURE() << disk.why();
    } else {
        std::cout << "skipped: " << disk.why() << "\n";
    }
    return false;
}
