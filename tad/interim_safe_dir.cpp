// TEMPORARY STAND-IN for morvel::sys::SafeDir: see tad/interim_safe_dir.h.
#include "tad/interim_safe_dir.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace morvel::tad::interim {

namespace {

// The components of a relative path, or false when it is empty, absolute, or has an empty,
// "." or ".." component.
bool components(const std::string& relative, std::vector<std::string>& parts) {
    if (relative.empty() || relative[0] == '/') return false;
    std::size_t start = 0;
    // The test is <= so that a trailing slash is noticed: for "a/" the last round starts at the
    // end of the string, finds an empty part and refuses the path.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        parts.push_back(part);
        start = end + 1;
    }
    return true;
}

void remove_tree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

} // namespace

SafeDir::~SafeDir() {
    abandon();
}

bool SafeDir::create(const char* final_path, bool force) {
    std::string path = final_path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st;
    // lstat does not follow links, so even a dangling symbolic link at the final path counts as
    // existing.
    if (!force && lstat(path.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) {
        errno = EINVAL;
        return false;
    }
    // The temporary folder shares the parent of the final one, which the rename in commit relies
    // on. "out/report" gives "out/.report.XXXXXX", and mkdtemp fills in the X's.
    std::string temp = dir + (dir.back() == '/' ? "" : "/") + "." + base + ".XXXXXX";
    if (mkdtemp(temp.data()) == nullptr) return false;
    fd_ = open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        // rmdir may overwrite errno, so the reason open failed is kept across it.
        const int err = errno;
        rmdir(temp.c_str());
        errno = err;
        return false;
    }
    // The mask can only be read by setting it, so it is put back at once. It is needed because
    // mkdtemp creates the folder with mode 0700, while the finished one should have the usual
    // permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0777 & ~mask);
    final_ = path;
    temp_ = temp;
    force_ = force;
    return true;
}

// A descriptor of the folder that holds the last component of relative (the caller closes it
// unless it is fd_), or -1.
int SafeDir::parent_of(const std::string& relative, std::string& last) {
    // Opens one component at a time, each relative to the last with O_NOFOLLOW, so a symbolic link
    // in any folder position makes the call fail instead of leading out of the tree.
    std::vector<std::string> parts;
    if (fd_ < 0 || !components(relative, parts)) {
        errno = fd_ < 0 ? EBADF : EINVAL;
        return -1;
    }
    int dir = fd_;
    for (std::size_t i = 0; i + 1 < parts.size(); i++) {
        const int next =
            openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        // Closes each intermediate folder once the next is opened or has failed, but never fd_,
        // which later calls still need.
        if (dir != fd_) close(dir);
        if (next < 0) {
            errno = err;
            return -1;
        }
        dir = next;
    }
    last = parts.back();
    return dir;
}

bool SafeDir::make_dir(const char* relative) {
    std::string last;
    const int dir = parent_of(relative, last);
    if (dir < 0) return false;
    const bool ok = mkdirat(dir, last.c_str(), 0777) == 0;
    const int err = errno;
    if (dir != fd_) close(dir);
    errno = err;
    return ok;
}

int SafeDir::create_file(const char* relative) {
    std::string last;
    const int dir = parent_of(relative, last);
    if (dir < 0) return -1;
    const int fd =
        openat(dir, last.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    const int err = errno;
    if (dir != fd_) close(dir);
    errno = err;
    return fd;
}

bool SafeDir::commit() {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    close(fd_);
    fd_ = -1;
    struct stat st;
    // Checked again because the path may have appeared or vanished since create. An exchange needs
    // both names to exist; without force, RENAME_NOREPLACE fails if something has taken the name
    // meanwhile.
    const bool replace = force_ && lstat(final_.c_str(), &st) == 0;
    const unsigned flags = replace ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, final_.c_str(), flags) != 0) {
        const int err = errno;
        abandon();
        errno = err;
        return false;
    }
    // After an exchange the temporary name holds the old folder.
    if (replace) remove_tree(temp_);
    // The temporary name is no longer ours, and clearing it keeps the destructor's abandon from
    // removing anything there.
    temp_.clear();
    return true;
}

// Safe to repeat: both members are reset, so a second call, such as the destructor's after a
// failed commit, does nothing.
void SafeDir::abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) remove_tree(temp_);
    temp_.clear();
}

} // namespace morvel::tad::interim
