// TEMPORARY STAND-IN for sys/safe_file.cpp: see safe_file.h.
#include "tools/morvel-lint/safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel::sys {

// Destruction without a successful commit() removes the temporary file, so an early return leaves
// a regular target as it was.
SafeFile::~SafeFile() {
    abandon();
}

bool SafeFile::open(const char* path) {
    abandon();
    struct stat st;
    char resolved[PATH_MAX];
    // A failed stat falls through, so a path that does not exist yet is created by the rename. A
    // device or pipe is written directly, since a rename would replace the node itself.
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        fd_ = ::open(path, O_WRONLY | O_CLOEXEC);
        direct_ = fd_ >= 0;
        return fd_ >= 0;
    }
    // A link's target is replaced, not the link.
    target_ = realpath(path, resolved) != nullptr ? resolved : path;
    // Beside the target, because rename cannot cross file systems; mkstemp overwrites the X's in
    // temp_ with the name it created.
    temp_ = target_ + ".XXXXXX";
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0) {
        temp_.clear();
        return false;
    }
    // mkstemp creates the file as 0600, so the mode is set explicitly: an old 0755 stays 0755, a
    // new file gets 0644.
    const mode_t mode = stat(target_.c_str(), &st) == 0 ? st.st_mode & 07777 : 0644;
    if (fchmod(fd_, mode) != 0) {
        const int err = errno;
        abandon();
        errno = err;
        return false;
    }
    return true;
}

bool SafeFile::commit() {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if (direct_) {
        const int r = close(fd_);
        fd_ = -1;
        return r == 0;
    }
    if (fsync(fd_) != 0 || close(fd_) != 0) {
        const int err = errno;
        fd_ = -1;
        abandon();
        errno = err;
        return false;
    }
    // Already closed, so abandon() after a failed rename must not close this number again.
    fd_ = -1;
    if (rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        abandon();
        errno = err;
        return false;
    }
    // The temporary name is gone after the rename; an empty temp_ keeps abandon() from unlinking
    // it.
    temp_.clear();
    return true;
}

void SafeFile::abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    direct_ = false;
}

} // namespace morvel::sys
