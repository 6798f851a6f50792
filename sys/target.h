// Where an output really goes: its symbolic links followed to the name they end at, that name's
// folder opened, and temporary names beside it.
#pragma once

#include <string>
#include <sys/types.h>

namespace morvel::sys {

struct Target {
    int dir_fd = -1;  // the folder holding the final name, opened O_PATH
    std::string base; // the final name in that folder
};

// Follows the symbolic links of path's last component (at most 40, as the system does) to the
// name they end at, which need not exist, and opens its folder. False with errno set when the
// folder cannot be opened, a link cannot be read, or the name is empty, "." or ".." (EISDIR).
bool find_target(const char* path, Target& t);

// Closes t's folder.
void release_target(Target& t);

// A fresh temporary name for base: a dot, base (cut to fit NAME_MAX) and a random suffix of six
// letters and digits, as ".out.tad.k3Xq9Z".
std::string temporary_name(const std::string& base);

// Creates a new temporary entry for t.base in its folder, retrying on a name that exists: a file
// open for writing (O_EXCL, O_NOFOLLOW) when folder is false, returning its descriptor; or a
// folder, returning 0. The entry is registered for removal on a signal (sys/cleanup.h) and
// *slot receives its slot. mode is given to the system, which takes away the umask. -1 with
// errno set on failure.
int create_temporary(const Target& t, bool folder, mode_t mode, std::string& name, int* slot);

} // namespace morvel::sys
