/*
 * Resolves an output path to an open folder descriptor plus a name inside it, and creates
 * temporary entries beside that name. find_target fills a Target, create_temporary then works
 * relative to its descriptor, and release_target closes it. Since the folder is held open,
 * creation and a later rename through the same descriptor reach the same folder even if the path
 * leading to it changes meanwhile. A created entry is also registered for removal on a signal, in
 * one step as far as signals can see.
 */
#include "sys/target.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "sys/cleanup.h"

namespace morvel::sys {

namespace {

constexpr int kMaxLinks = 40;
constexpr std::size_t kSuffixLen = 6;

// The folder part of p with its final separator ("" when p has none), and the name after it.
void split_last(const std::string& p, std::string& dir, std::string& base) {
    std::size_t slash = p.rfind('/');
    // The separator stays with the folder so that a relative link can be appended directly and
    // "/a" gives "/" rather than an empty folder. "out/" gives an empty base, which find_target
    // refuses.
    dir = slash == std::string::npos ? "" : p.substr(0, slash + 1);
    base = slash == std::string::npos ? p : p.substr(slash + 1);
}

bool read_link(const std::string& p, std::string& to) {
    char buf[PATH_MAX];
    ssize_t n = readlink(p.c_str(), buf, sizeof buf);
    if (n < 0) return false;
    // readlink neither terminates the text nor reports a cut, so a completely filled buffer may
    // hold a shortened path and is refused.
    if (static_cast<std::size_t>(n) == sizeof buf) {
        errno = ENAMETOOLONG;
        return false;
    }
    to.assign(buf, static_cast<std::size_t>(n));
    return true;
}

// Random bytes from the system; the clock and a counter when it has none to give.
void random_bytes(unsigned char* p, std::size_t n) {
    if (getrandom(p, n, GRND_NONBLOCK) == static_cast<ssize_t>(n)) return;
    static unsigned counter = 0;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    unsigned long long x = static_cast<unsigned long long>(ts.tv_nsec) ^
                           (static_cast<unsigned long long>(getpid()) << 32) ^ ++counter;
    for (std::size_t i = 0; i < n; i++) {
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        p[i] = static_cast<unsigned char>(x >> 56);
    }
}

} // namespace

bool find_target(const char* path, Target& t) {
    std::string p = path;
    for (int links = 0;; links++) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        // links counts the links already followed: a chain of 40 passes, and a 41st gives ELOOP.
        if (links == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        std::string to;
        if (!read_link(p, to)) return false;
        // A relative link counts from the folder that holds it: "out/a" pointing to "b/c" becomes
        // "out/b/c".
        if (to.empty() || to[0] != '/') {
            std::string dir, base;
            split_last(p, dir, base);
            to = dir + to;
        }
        p = to;
    }
    std::string dir;
    split_last(p, dir, t.base);
    if (t.base.empty() || t.base == "." || t.base == "..") {
        errno = EISDIR;
        return false;
    }
    if (dir.empty()) dir = ".";
    t.dir_fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return t.dir_fd >= 0;
}

void release_target(Target& t) {
    if (t.dir_fd >= 0) close(t.dir_fd);
    t.dir_fd = -1;
}

std::string temporary_name(const std::string& base) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // With a NAME_MAX of 255, 247 bytes of base remain: 1 + 247 + 1 + 6 = 255.
    const std::size_t room = NAME_MAX - 2 - kSuffixLen; // the two dots and the suffix
    std::string name = "." + base.substr(0, room) + ".";
    unsigned char r[kSuffixLen];
    random_bytes(r, sizeof r);
    for (unsigned char c : r) name += kChars[c % (sizeof kChars - 1)];
    return name;
}

int create_temporary(const Target& t, bool folder, mode_t mode, std::string& name, int* slot) {
    for (int tries = 0; tries < 100; tries++) {
        name = temporary_name(t.base);
        // No signal between the creation and the registration, so that nothing is left behind.
        HeldSignals held;
        int fd = folder ? mkdirat(t.dir_fd, name.c_str(), mode)
                        : openat(t.dir_fd, name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        *slot =
            register_temporary(t.dir_fd, name.c_str(), folder ? TempKind::folder : TempKind::file);
        // An unregistered entry would survive a signal, so it is removed again; errno is saved
        // because the removal may change it.
        if (*slot < 0) {
            int err = errno;
            if (folder) {
                unlinkat(t.dir_fd, name.c_str(), AT_REMOVEDIR);
            } else {
                close(fd);
                unlinkat(t.dir_fd, name.c_str(), 0);
            }
            errno = err;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace morvel::sys
