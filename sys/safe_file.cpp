#include "sys/safe_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sys/cleanup.h"
#include "sys/file_ops.h"

namespace morvel::sys {

namespace {

// The errors that mean the folder takes no new file, while a file in it may still be written.
bool folder_refuses(int err) {
    return err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT ||
           err == EMLINK;
}

// The same file, not written since `before` was taken: a change of contents moves the
// modification time, and a change of mode, owner or links the change time.
bool same_file(const struct stat& a, const struct stat& before) {
    return a.st_dev == before.st_dev && a.st_ino == before.st_ino && a.st_size == before.st_size &&
           a.st_mtim.tv_sec == before.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == before.st_ctim.tv_sec && a.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
}

} // namespace

SafeFile::~SafeFile() {
    abandon();
}

bool SafeFile::open(const char* path, InPlace in_place) {
    abandon();
    no_temporary_ = false;
    changed_ = false;
    if (!find_target(path, target_)) return false;
    struct stat st;
    bool exists = fstatat(target_.dir_fd, target_.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        int err = errno;
        reset();
        errno = err;
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        if (in_place == InPlace::allowed) return open_direct(O_WRONLY | O_NOCTTY);
        reset();
        errno = EINVAL;
        return false;
    }
    if (exists && faccessat(target_.dir_fd, target_.base.c_str(), W_OK, AT_EACCESS) != 0) {
        int err = errno;
        reset();
        errno = err;
        return false;
    }
    // Private until complete; it gets the replaced file's bits when there is one.
    mode_t mode = exists ? 0600 : 0666;
    fd_ = create_temporary(target_, false, mode, temp_, &slot_);
    if (fd_ < 0) {
        int err = errno;
        temp_.clear();
        if (exists && folder_refuses(err)) {
            if (in_place == InPlace::allowed) return open_direct(O_WRONLY | O_TRUNC | O_NOFOLLOW);
            no_temporary_ = true;
        }
        reset();
        errno = err;
        return false;
    }
    regular_ = true;
    if (exists) {
        if (st.st_uid != geteuid() || st.st_gid != getegid()) {
            (void)!fchown(fd_, st.st_uid, st.st_gid); // only a privileged process may
        }
        // Set again at commit: a write by an unprivileged process clears the set-ID bits. A
        // set-ID bit whose owner or group could not be kept is dropped, so that no program
        // becomes set-ID to the user who ran this one.
        mode_ = st.st_mode & 07777;
        struct stat now;
        if (fstat(fd_, &now) != 0 || now.st_uid != st.st_uid) mode_ &= ~S_ISUID;
        if (fstat(fd_, &now) != 0 || now.st_gid != st.st_gid) mode_ &= ~S_ISGID;
        set_mode_ = true;
        fchmod(fd_, mode_);
    }
    return true;
}

bool SafeFile::open_direct(int flags) {
    fd_ = openat(target_.dir_fd, target_.base.c_str(), flags | O_CLOEXEC);
    if (fd_ < 0) {
        int err = errno;
        reset();
        errno = err;
        return false;
    }
    struct stat st;
    direct_ = true;
    regular_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (regular_) {
        // Incomplete until committed: a stopping signal removes it too.
        slot_ = register_temporary(target_.dir_fd, target_.base.c_str(), TempKind::in_place, fd_);
        if (slot_ < 0) {
            int err = errno;
            file_ops.close(fd_);
            fd_ = -1;
            reset();
            errno = err;
            return false;
        }
    }
    return true;
}

bool SafeFile::commit(const struct stat* unchanged) {
    changed_ = false;
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if (set_mode_ && fchmod(fd_, mode_) != 0) {
        int err = errno;
        abandon();
        errno = err;
        return false;
    }
    if (direct_) {
        HeldSignals held; // complete: no longer to be removed on a signal
        unregister_temporary(slot_);
        slot_ = -1;
    }
    int fd = fd_;
    fd_ = -1;
    if (file_ops.close(fd) != 0) {
        int err = errno;
        abandon();
        errno = err;
        return false;
    }
    if (!direct_) {
        HeldSignals held; // renamed and unregistered together
        struct stat now;
        if (unchanged != nullptr &&
            (fstatat(target_.dir_fd, target_.base.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
             !same_file(now, *unchanged))) {
            changed_ = true;
            abandon();
            errno = EAGAIN;
            return false;
        }
        if (file_ops.renameat2(target_.dir_fd, temp_.c_str(), target_.dir_fd, target_.base.c_str(),
                               0) != 0) {
            int err = errno;
            abandon();
            errno = err;
            return false;
        }
        unregister_temporary(slot_);
        slot_ = -1;
    }
    reset();
    return true;
}

void SafeFile::abandon() {
    {
        HeldSignals held; // removed and unregistered together
        if (!temp_.empty()) {
            unlinkat(target_.dir_fd, temp_.c_str(), 0);
        } else if (direct_ && regular_ && unlinkat(target_.dir_fd, target_.base.c_str(), 0) != 0) {
            empty_in_place();
        }
        unregister_temporary(slot_);
        slot_ = -1;
    }
    if (fd_ >= 0) file_ops.close(fd_);
    fd_ = -1;
    reset();
}

// An incomplete file written in place that cannot be removed: nothing of it is kept.
void SafeFile::empty_in_place() {
    if (fd_ >= 0) {
        (void)!ftruncate(fd_, 0);
        return;
    }
    int fd =
        openat(target_.dir_fd, target_.base.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) close(fd);
}

void SafeFile::reset() {
    release_target(target_);
    temp_.clear();
    direct_ = false;
    regular_ = false;
    slot_ = -1;
    mode_ = 0;
    set_mode_ = false;
}

} // namespace morvel::sys
