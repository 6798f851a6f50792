#include "tests/support/privilege.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

bool write_file(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

} // namespace

bool under_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

bool in_user_namespace() {
    // The machine's own namespace maps every user id to itself: "0 0 4294967295".
    std::FILE* f = std::fopen("/proc/self/uid_map", "re");
    if (f == nullptr) return false;
    unsigned long inside = 1, outside = 1, count = 0;
    const int got = std::fscanf(f, "%lu %lu %lu", &inside, &outside, &count);
    const bool more = std::fgetc(f) != EOF && std::fgetc(f) != EOF;
    std::fclose(f);
    return got != 3 || inside != 0 || outside != 0 || count != 4294967295ul || more;
}

const char* enter_user_namespace() {
    static std::string why;
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        why = std::string("cannot make a user and mount namespace (unshare -rm): ") +
              std::strerror(errno);
        return why.c_str();
    }
    if (!write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        why = std::string("cannot map the user into its namespace: ") + std::strerror(errno);
        return why.c_str();
    }
    return "";
}

const char* become_unprivileged() {
    static std::string why;
    if (in_user_namespace())
        return "in a user namespace, whose root may write its own files whatever their modes";
    if (geteuid() != 0) return "";
    if (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0) {
        why = std::string("cannot become nobody: ") + std::strerror(errno);
        return why.c_str();
    }
    if (geteuid() == 0 || getuid() == 0) return "still root after setuid";
    return "";
}
