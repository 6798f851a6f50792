/*
 * Answers whether the tests run under CI and changes what the process may do: one call enters a
 * user namespace and maps the user to root there, another drops root for fixed unprivileged ids.
 * They share the flag entered, by which the second refuses once the first has succeeded.
 */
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
    // One write for the whole text, because the kernel accepts a single write to an id map.
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool entered = false; // enter_user_namespace() succeeded in this process

// Whether the process holds an effective capability (the CapEff line of /proc/self/status).
bool has_capabilities() {
    std::FILE* f = std::fopen("/proc/self/status", "re");
    // An unreadable status counts as holding capabilities, so become_unprivileged() refuses rather
    // than guesses.
    if (f == nullptr) return true;
    char line[256];
    bool any = true;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "CapEff:", 7) == 0) {
            any = std::strtoull(line + 7, nullptr, 16) != 0;
            break;
        }
    }
    std::fclose(f);
    return any;
}

} // namespace

bool under_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

const char* enter_user_namespace() {
    static std::string why;
    // Read before unshare: in the new namespace the ids are unmapped until the maps are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        const int err = errno;
        why = std::string("cannot make a user and mount namespace (unshare -rm): ") +
              std::strerror(err) + (err == EINVAL ? " (the process has more than one thread)" : "");
        return why.c_str();
    }
    // Without privileges, gid_map can be written only after setgroups is denied. A map line is
    // inside id, outside id, count: user 1000 gives "0 1000 1".
    if (!write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        why = std::string("cannot map the user into its namespace: ") + std::strerror(errno);
        return why.c_str();
    }
    entered = true;
    return "";
}

const char* become_unprivileged() {
    static std::string why;
    if (entered)
        return "in the user namespace made for a tmpfs, whose root may write the test's files "
               "whatever their modes";
    // Groups go before the user, since after setuid the process may no longer change them.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0)) {
        why = std::string("cannot become nobody: ") + std::strerror(errno);
        return why.c_str();
    }
    if (geteuid() == 0 || getuid() == 0) return "still root after setuid";
    if (has_capabilities()) return "the user still holds capabilities";
    return "";
}
