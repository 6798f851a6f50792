// TEMPORARY STAND-IN for morvel::sys::SafeDir (sys/safe_dir.h), which is being written on
// another branch: the same interface, so that the archive's unpacking can switch to it by
// changing the alias in tad/archive_unpack.h and deleting these two files. It lacks what the
// real one adds: removal of the temporary folder when a signal stops the process.
#pragma once

#include <string>

namespace morvel::tad::interim {

// A folder built under a temporary name beside its final path and renamed onto it when
// complete.
class SafeDir {
  public:
    SafeDir() = default;
    ~SafeDir(); // abandons (removes the temporary folder and its contents)
    SafeDir(const SafeDir&) = delete;
    SafeDir& operator=(const SafeDir&) = delete;
    // Creates the temporary folder beside final_path. final_path must not exist unless force is
    // true (then the old folder is replaced only at commit). false with errno set on failure
    // (EEXIST when final_path exists and force is false).
    bool create(const char* final_path, bool force);
    // Creates a sub-folder / a new file inside the folder (relative path of plain components,
    // no "..", no absolute path), with O_EXCL and O_NOFOLLOW; false / -1 with errno set on
    // failure.
    bool make_dir(const char* relative);
    int create_file(const char* relative); // a descriptor open for writing
    // Renames the folder onto final_path (replacing the old one when forced).
    bool commit();
    void abandon();

  private:
    int parent_of(const std::string& relative, std::string& last);
    std::string final_;
    std::string temp_;
    int fd_ = -1;
    bool force_ = false;
};

} // namespace morvel::tad::interim
