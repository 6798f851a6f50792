#include "sys/cleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace morvel::sys {

namespace {

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP};

// A slot is free (0), being filled (1) or registered (2); the handler looks only at registered
// ones, and a slot's fields are written before it becomes registered.
enum SlotState { kFree = 0, kFilling = 1, kRegistered = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    int dir_fd = -1;
    int file_fd = -1;
    TempKind kind = TempKind::file;
    char name[NAME_MAX + 1] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table without locks");

Slot table[kMaxTemporaries];

bool is_dot_or_dotdot(const char* n) {
    return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

// One pass over the folder open as fd: every entry that is no folder is removed until a folder
// is met, whose name is put into sub (found then true). False with errno set when an entry
// cannot be removed or the folder cannot be read.
bool scan_folder(int fd, char (&sub)[NAME_MAX + 1], bool& found) {
    found = false;
    if (lseek(fd, 0, SEEK_SET) != 0) return false;
    alignas(8) char buf[2048];
    ssize_t n;
    while ((n = getdents64(fd, buf, sizeof buf)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + at);
            at += e->d_reclen;
            if (is_dot_or_dotdot(e->d_name)) continue;
            if (unlinkat(fd, e->d_name, 0) == 0 || errno == ENOENT) continue;
            if (errno != EISDIR) return false;
            std::size_t len = std::strlen(e->d_name);
            std::memcpy(sub, e->d_name, len + 1);
            found = true;
            return true;
        }
    }
    return n == 0;
}

} // namespace

// Depth first without recursion and without memory of the path: from the top, go down into
// the first sub-folder of each folder until one holds none, remove that one from its parent,
// and start again from the top. Only two folders are open at a time, each reached from its
// parent with O_NOFOLLOW, so that no link is followed and ".." is never used.
bool remove_tree(int dir_fd, const char* name) {
    if (unlinkat(dir_fd, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR) return false;
    constexpr int kOpen = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    char sub[NAME_MAX + 1];
    char leaf[NAME_MAX + 1];
    for (;;) {
        int parent = -1; // -1: the folder is `name` in dir_fd
        int fd = openat(dir_fd, name, kOpen);
        if (fd < 0) return errno == ENOENT;
        bool found = false;
        for (;;) {
            if (!scan_folder(fd, sub, found)) {
                const int err = errno;
                close(fd);
                if (parent >= 0) close(parent);
                errno = err;
                return false;
            }
            if (!found) break;
            const int next = openat(fd, sub, kOpen);
            if (next < 0) {
                if (errno == ENOENT) continue; // gone meanwhile: look again
                const int err = errno;
                close(fd);
                if (parent >= 0) close(parent);
                errno = err;
                return false;
            }
            if (parent >= 0) close(parent);
            parent = fd;
            fd = next;
            std::memcpy(leaf, sub, sizeof sub);
        }
        close(fd);
        // fd held no folder and, after the scan, nothing else: remove it from its parent.
        const int from = parent >= 0 ? parent : dir_fd;
        const char* what = parent >= 0 ? leaf : name;
        const int removed = unlinkat(from, what, AT_REMOVEDIR);
        const int err = errno;
        if (parent >= 0) close(parent);
        if (removed == 0 || err == ENOENT) {
            if (what == name) return true;
        } else if (err != ENOTEMPTY) { // ENOTEMPTY: an entry came meanwhile; look again
            errno = err;
            return false;
        }
    }
}

namespace {

void remove_registered() {
    for (Slot& s : table) {
        if (s.state.load(std::memory_order_acquire) != kRegistered) continue;
        if (s.kind == TempKind::folder) {
            // The result is ignored: one entry that stays must not keep the handler from the
            // others.
            remove_tree(s.dir_fd, s.name);
        } else if (unlinkat(s.dir_fd, s.name, 0) != 0 && s.kind == TempKind::in_place) {
            (void)!ftruncate(s.file_fd, 0);
        }
    }
}

extern "C" void on_stop_signal(int sig) {
    remove_registered();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, sig);
    // The signal is blocked while its own handler runs, so raise would leave it pending until the
    // return; unblocked, it takes the default action at once.
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(sig);
}

void add_handled(sigset_t& set) {
    sigemptyset(&set);
    for (int sig : kHandled) sigaddset(&set, sig);
}

} // namespace

void install_cleanup_handlers() {
    for (int sig : kHandled) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = on_stop_signal;
        add_handled(sa.sa_mask); // one cleanup at a time
        sa.sa_flags = 0;
        sigaction(sig, &sa, nullptr);
    }
}

int register_temporary(int dir_fd, const char* name, TempKind kind, int file_fd) {
    std::size_t len = std::strlen(name);
    if (len > NAME_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int i = 0; i < kMaxTemporaries; i++) {
        int expected = kFree;
        // The exchange claims the slot before its fields are touched; a signal arriving during the
        // copy finds kFilling and passes over the half-written name.
        if (!table[i].state.compare_exchange_strong(expected, kFilling)) continue;
        table[i].dir_fd = dir_fd;
        table[i].file_fd = file_fd;
        table[i].kind = kind;
        std::memcpy(table[i].name, name, len + 1);
        table[i].state.store(kRegistered, std::memory_order_release);
        return i;
    }
    errno = EMFILE;
    return -1;
}

void unregister_temporary(int slot) {
    // The fields keep their old values, which nobody reads until the next registration has
    // overwritten them.
    if (slot >= 0 && slot < kMaxTemporaries) table[slot].state.store(kFree);
}

HeldSignals::HeldSignals() {
    sigset_t set;
    add_handled(set);
    sigprocmask(SIG_BLOCK, &set, &old_);
}

HeldSignals::~HeldSignals() {
    // Restores the saved mask rather than unblocking the three signals, so an object nested in
    // another leaves them held.
    sigprocmask(SIG_SETMASK, &old_, nullptr);
}

} // namespace morvel::sys
