/*
 * Reads files and lists folders for the packer, from disk or from a map in memory. On disk, a path
 * below the root is walked one directory descriptor at a time, and the caller owns and closes the
 * descriptor that comes back. In memory, folders exist only as prefixes of the file paths, so a
 * listing is computed from the keys. Names come back sorted from memory, but in readdir's order
 * from disk.
 */
#include "pack/folder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace morvel::pack {

namespace {

// Opens relative under root one component at a time, refusing links; -1 with errno set.
int open_beneath(const std::string& root, const std::string& relative, int flags) {
    // No O_NOFOLLOW here: the root itself may be a link, only the components below it may not.
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t start = 0;
    while (fd >= 0 && start < relative.size()) {
        const std::size_t slash = relative.find('/', start);
        const bool last = slash == std::string::npos;
        const std::string part = relative.substr(start, last ? std::string::npos : slash - start);
        // ".." would climb out of the root without any link; "a//b" fails here too, on its empty
        // part.
        if (part.empty() || part == "." || part == "..") {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        const int next = ::openat(fd, part.c_str(),
                                  (last ? flags : O_RDONLY | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC);
        // close() may overwrite errno, which read() turns into its message.
        const int err = errno;
        ::close(fd);
        errno = err;
        fd = next;
        start = last ? relative.size() : slash + 1;
    }
    return fd;
}

} // namespace

bool DiskFolder::read(const std::string& relative, std::string& bytes, std::string& error) {
    const int fd = open_beneath(root_, relative, O_RDONLY);
    struct stat st;
    // Checked on the open descriptor, so the answer holds for the very file read below.
    if (fd >= 0 && fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "it is no regular file";
        return false;
    }
    if (fd < 0) {
        error = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        bytes.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool DiskFolder::list(const std::string& relative, std::vector<std::string>& names) {
    const int fd = relative.empty() ? ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                    : open_beneath(root_, relative, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    DIR* d = fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return false;
    }
    names.clear();
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    // Closes fd as well, which the stream has owned since fdopendir succeeded.
    closedir(d);
    return true;
}

bool MemoryFolder::read(const std::string& relative, std::string& bytes, std::string& error) {
    const auto found = files.find(relative);
    if (found == files.end()) {
        error = std::strerror(ENOENT);
        return false;
    }
    bytes = found->second;
    return true;
}

bool MemoryFolder::list(const std::string& relative, std::vector<std::string>& names) {
    const std::string prefix = relative.empty() ? "" : relative + "/";
    std::set<std::string> found;
    for (const auto& [path, bytes] : files) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = path.substr(prefix.size());
        // With prefix "a/", the paths "a/b/c" and "a/b/d" both yield "b", which the set keeps
        // once.
        found.insert(rest.substr(0, rest.find('/')));
    }
    // A folder without files cannot be told from a missing one; only the root may be empty.
    if (found.empty() && !relative.empty()) return false;
    names.assign(found.begin(), found.end());
    return true;
}

} // namespace morvel::pack
