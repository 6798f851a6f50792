#include "unpack/safe_dir.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sys/cleanup.h"
#include "sys/file_ops.h"

namespace morvel::sys {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

mode_t current_umask() {
    mode_t mask = umask(077);
    umask(mask);
    return mask;
}

// Splits a relative path of plain components into the folders to go through and the last one.
bool plain_components(const char* relative, std::string& folders, std::string& last) {
    if (relative == nullptr || relative[0] == '\0' || relative[0] == '/') return false;
    std::string path = relative;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) {
            folders = path.substr(0, start);
            last = part;
            return true;
        }
        start = slash + 1;
    }
}

} // namespace

SafeDir::~SafeDir() {
    abandon();
}

bool SafeDir::create(const char* final_path, bool force) {
    abandon();
    // "out/", as shell completion writes a folder's name, is the folder "out".
    std::string path = final_path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (!find_target(path.c_str(), target_)) return false;
    struct stat st;
    int err = 0;
    if (fstatat(target_.dir_fd, target_.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!force)
            err = EEXIST;
        else if (!S_ISDIR(st.st_mode))
            err = ENOTDIR;
        replace_ = true;
        mode_ = st.st_mode & 0777;
    } else if (errno == ENOENT) {
        mode_ = 0777 & ~current_umask();
    } else {
        err = errno;
    }
    // Private while it is built: nobody else can put an entry into it.
    if (err == 0 && create_temporary(target_, true, 0700, temp_, &slot_) < 0) {
        err = errno;
        temp_.clear();
    }
    if (err == 0) {
        root_fd_ = openat(target_.dir_fd, temp_.c_str(), kOpenFolder);
        if (root_fd_ < 0) err = errno;
    }
    if (err != 0) {
        abandon();
        errno = err;
        return false;
    }
    return true;
}

int SafeDir::open_parent(const char* relative, std::string& last) {
    std::string folders;
    if (root_fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    if (!plain_components(relative, folders, last)) {
        errno = EINVAL;
        return -1;
    }
    int dir = root_fd_;
    for (std::size_t start = 0; start < folders.size();) {
        std::size_t slash = folders.find('/', start);
        std::string part = folders.substr(start, slash - start);
        int next = openat(dir, part.c_str(), kOpenFolder);
        int err = errno;
        if (dir != root_fd_) close(dir);
        if (next < 0) {
            errno = err;
            return -1;
        }
        dir = next;
        start = slash + 1;
    }
    return dir;
}

bool SafeDir::make_dir(const char* relative) {
    std::string last;
    int dir = open_parent(relative, last);
    if (dir < 0) return false;
    int made = mkdirat(dir, last.c_str(), 0777);
    int err = errno;
    if (dir != root_fd_) close(dir);
    errno = err;
    return made == 0;
}

int SafeDir::create_file(const char* relative) {
    std::string last;
    int dir = open_parent(relative, last);
    if (dir < 0) return -1;
    int fd = openat(dir, last.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    int err = errno;
    if (dir != root_fd_) close(dir);
    errno = err;
    return fd;
}

bool SafeDir::close_file(int fd) {
    return file_ops.close(fd) == 0;
}

bool SafeDir::commit() {
    if (root_fd_ < 0) {
        errno = EBADF;
        return false;
    }
    int err = 0;
    if (fchmod(root_fd_, mode_) != 0) err = errno;
    close(root_fd_);
    root_fd_ = -1;
    if (err == 0 && !swap_in()) err = errno;
    if (err != 0) {
        abandon();
        errno = err;
        return false;
    }
    // What is left under the temporary name is the old folder, if any.
    left_behind_.clear();
    if (!temp_.empty()) {
        if (!remove_tree(target_.dir_fd, temp_.c_str())) {
            left_behind_ = temp_;
            left_error_ = errno;
        }
        unregister_temporary(slot_);
    }
    reset();
    return true;
}

// Puts the temporary folder at the final name. An old folder there ends up under the temporary
// name (still registered for removal), in one step where the file system can swap two names.
bool SafeDir::swap_in() {
    const int dir = target_.dir_fd;
    const char* temp = temp_.c_str();
    const char* base = target_.base.c_str();
    HeldSignals held;
    if (!replace_) {
        int r = file_ops.renameat2(dir, temp, dir, base, RENAME_NOREPLACE);
        if (r != 0 && errno == EINVAL) r = file_ops.renameat2(dir, temp, dir, base, 0);
        if (r != 0) return false;
        unregister_temporary(slot_);
        slot_ = -1;
        temp_.clear();
        return true;
    }
    if (file_ops.renameat2(dir, temp, dir, base, RENAME_EXCHANGE) == 0) return true;
    if (errno != EINVAL) return false;
    // No swap on this file system: the old folder goes aside, the new one in, then the old one
    // takes the temporary name's place in the table.
    std::string aside = sys::temporary_name(target_.base);
    if (file_ops.renameat2(dir, base, dir, aside.c_str(), 0) != 0) return false;
    if (file_ops.renameat2(dir, temp, dir, base, 0) != 0) {
        int err = errno;
        file_ops.renameat2(dir, aside.c_str(), dir, base, 0);
        errno = err;
        return false;
    }
    unregister_temporary(slot_);
    temp_ = aside;
    slot_ = register_temporary(dir, temp_.c_str(), TempKind::folder);
    return true;
}

void SafeDir::abandon() {
    if (root_fd_ >= 0) close(root_fd_);
    root_fd_ = -1;
    if (!temp_.empty()) {
        remove_tree(target_.dir_fd, temp_.c_str());
        unregister_temporary(slot_);
    }
    reset();
}

void SafeDir::reset() {
    release_target(target_);
    temp_.clear();
    slot_ = -1;
    replace_ = false;
    mode_ = 0;
}

} // namespace morvel::sys
