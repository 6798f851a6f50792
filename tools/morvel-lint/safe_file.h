// TEMPORARY STAND-IN for sys/safe_file.h (morvel::sys::SafeFile), which the "safe output" work
// provides: the same interface, so that --fix is written against it. Remove this file and its
// .cpp and include "sys/safe_file.h" once that is on the branch.
//
// One output file replaced atomically: written into a new temporary file beside its target and
// renamed onto it only when complete. A symbolic link to a regular file keeps the link and
// replaces the file it points to; the permission bits of the old file are kept. A name that is no
// regular file is written directly.
#pragma once

#include <string>

namespace morvel::sys {

class SafeFile {
  public:
    SafeFile() = default;
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    // Opens path for writing; false with errno set when it cannot be opened.
    bool open(const char* path);
    int fd() const { return fd_; }
    bool direct() const { return direct_; }
    // Closes and renames the temporary file onto the target; false with errno set on failure
    // (the temporary file is then removed and the target left as it was).
    bool commit();
    void abandon();

  private:
    int fd_ = -1;
    bool direct_ = false;
    std::string target_;
    std::string temp_;
};

} // namespace morvel::sys
