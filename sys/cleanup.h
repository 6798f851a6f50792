// Removal of temporary files and folders when SIGINT, SIGTERM or SIGHUP stops the command.
//
// SafeFile and SafeDir register each temporary entry they create in a fixed table of
// kMaxTemporaries slots and unregister it once it is renamed into place or removed. The
// handlers remove every registered entry, then restore the signal's default action and raise
// it again, so that the command ends with the conventional status of that signal. Everything
// the handler does is async-signal-safe: it reads the table without locks and calls only
// openat, getdents64, unlinkat, ftruncate, close, sigaction, sigprocmask and raise.
#pragma once

#include <csignal>

namespace morvel::sys {

constexpr int kMaxTemporaries = 16;

enum class TempKind {
    file,     // a temporary file: removed
    folder,   // a temporary folder: removed with everything in it
    in_place, // an output written in place, incomplete until committed: removed, or emptied
              // through its descriptor when its folder refuses the removal
};

// Installs the handlers for SIGINT, SIGTERM and SIGHUP. A signal the command was started with
// ignored (a background job, nohup) stays ignored. Called once by each command's main(),
// before its first output is opened.
void install_cleanup_handlers();

// Registers the entry `name` (a single path component) of the folder open as dir_fd, which must
// stay open while the entry is registered (and so must file_fd, the descriptor an in-place
// output is written through). Returns the slot, or -1 with errno EMFILE when every slot is
// taken or ENAMETOOLONG for a name longer than NAME_MAX.
int register_temporary(int dir_fd, const char* name, TempKind kind, int file_fd = -1);

// Frees a slot returned by register_temporary; -1 is ignored.
void unregister_temporary(int slot);

// Removes the entry `name` of the folder dir_fd; a folder (never followed when it is a symbolic
// link) with everything inside it, at any depth (no recursion: the stack does not grow with it).
// True when the entry is gone (or was never there); false with errno set when something could not
// be removed. This is what the handlers run, and it is async-signal-safe.
bool remove_tree(int dir_fd, const char* name);

// Holds SIGINT, SIGTERM and SIGHUP back while it lives, so that an entry is never created,
// renamed or removed without the table saying so. A signal that arrives meanwhile is handled
// when the object goes.
class HeldSignals {
  public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

  private:
    sigset_t old_;
};

} // namespace morvel::sys
