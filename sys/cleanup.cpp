/*
 * Keeps a table of temporary entries and removes those still registered when a stop signal
 * arrives. register_temporary fills a slot and unregister_temporary frees it, while on_stop_signal
 * walks the table and then ends the process by the same signal. Folders go through remove_at and
 * empty_folder, which call each other once per level. Since the handler can interrupt the code
 * that fills the table, the two sides share just the atomic slot states and the fields published
 * through them.
 */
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
constexpr int kMaxDepth = 32;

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

bool remove_at(int dir_fd, const char* name, int depth);

// Removes every entry inside the folder open as fd. The listing is read again from its start
// until a pass removes nothing, since removing entries while it is read may hide others.
bool empty_folder(int fd, int depth) {
    bool ok = true;
    for (bool removed = true; removed;) {
        removed = false;
        // Failures of an earlier pass are forgotten, so the result is that of the last pass, the
        // one that removed nothing.
        ok = true;
        if (lseek(fd, 0, SEEK_SET) != 0) return false;
        // On the stack because the handler may not allocate; aligned for the 64-bit fields of the
        // records.
        alignas(8) char buf[2048];
        ssize_t n;
        while ((n = getdents64(fd, buf, sizeof buf)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const dirent64*>(buf + at);
                // Records vary in length; stepping on before the checks keeps the continue below
                // from looping on one entry.
                at += e->d_reclen;
                if (is_dot_or_dotdot(e->d_name)) continue;
                if (remove_at(fd, e->d_name, depth + 1)) {
                    removed = true;
                } else {
                    ok = false;
                }
            }
        }
        if (n < 0) return false;
    }
    return ok;
}

// Unlinks the entry; a folder (unlinkat says EISDIR) is emptied first, then removed.
bool remove_at(int dir_fd, const char* name, int depth) {
    if (unlinkat(dir_fd, name, 0) == 0 || errno == ENOENT) return true;
    // The entry first named has depth 0, so a folder at depth 32 is still opened and one at 33 is
    // refused, which bounds the buffers and descriptors held at once.
    if (errno != EISDIR || depth > kMaxDepth) return false;
    int fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    bool emptied = empty_folder(fd, depth);
    int saved = errno;
    close(fd);
    if (unlinkat(dir_fd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
    // The reason an entry inside could not be removed says more than the failure of this last
    // unlinkat, usually ENOTEMPTY.
    if (!emptied) errno = saved;
    return false;
}

} // namespace

bool remove_tree(int dir_fd, const char* name) {
    return remove_at(dir_fd, name, 0);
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
