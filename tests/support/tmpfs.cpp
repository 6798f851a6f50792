/*
 * Mounts a tmpfs in the constructor and detaches it in the destructor; where a step fails,
 * mounted_ stays false and why_ says which.
 */
#include "tests/support/tmpfs.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

Tmpfs::Tmpfs(const std::string& path, const char* options) : path_(path) {
    mkdir(path.c_str(), 0755);
    if (geteuid() != 0) {
        if (const char* why = enter_user_namespace(); *why != '\0') {
            why_ = std::string("cannot mount a tmpfs (") + options + "): not root, and " + why;
            return;
        }
    }
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0) {
        mounted_ = true;
    } else {
        why_ = std::string("cannot mount a tmpfs (") + options + "): " + std::strerror(errno);
    }
}

Tmpfs::~Tmpfs() {
    // Detaching works even while something below is still open, where a plain unmount would fail.
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}
