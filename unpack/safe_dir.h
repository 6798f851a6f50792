// A folder of output files built under a temporary name and renamed into place when complete.
#pragma once

#include <string>
#include <sys/types.h>

#include "sys/target.h"

namespace morvel::sys {

// A folder built under a temporary name beside its final path and renamed onto it when
// complete, so that the final path holds either nothing (or its previous folder) or the whole
// new folder. The temporary folder is named ".NAME.XXXXXX" (NAME the final name) and is
// removed with everything in it by abandon(), by the destructor and on SIGINT, SIGTERM and
// SIGHUP (sys/cleanup.h). A symbolic link as the final path is followed, as SafeFile does.
//
// Entries inside it are created with O_EXCL and O_NOFOLLOW, from relative paths of plain
// components, so that no name can reach outside the folder or through a link.
class SafeDir {
  public:
    SafeDir() = default;
    ~SafeDir(); // abandons an uncommitted folder
    SafeDir(const SafeDir&) = delete;
    SafeDir& operator=(const SafeDir&) = delete;

    // Creates the temporary folder beside final_path. final_path must not exist unless force is
    // true; then it must be a folder, which is replaced only at commit (and whose permission
    // bits the new one gets; a new folder gets 0777 less the umask). False with errno set on
    // failure: EEXIST when final_path exists and force is false, ENOTDIR when it is no folder.
    // Slashes at the end of final_path ("out/") are ignored.
    bool create(const char* final_path, bool force);

    // Creates a sub-folder inside the folder. relative is a path of plain components ("a" or
    // "a/b", whose folder "a" must already have been made): no empty component, no "." or "..",
    // not absolute. False with errno set on failure (EINVAL for such a path, EEXIST when the
    // entry exists, ELOOP or ENOTDIR when a component is a link).
    bool make_dir(const char* relative);

    // Creates a new file inside the folder, with the same rules for relative, and returns a
    // descriptor open for writing, or -1 with errno set on failure. The caller writes it and
    // closes it with close_file().
    int create_file(const char* relative);

    // Closes a descriptor returned by create_file; false with errno set when the close reports
    // a failure to write (the caller then abandons the folder).
    bool close_file(int fd);

    // Renames the folder onto final_path; with force an old folder there is swapped out at once
    // and then removed. False with errno set on failure: the temporary folder is then removed
    // and final_path left as it was. When the old folder cannot be removed completely, the new
    // one is in place all the same and what is left of the old one stays under a temporary name:
    // left_behind() gives that name (beside final_path) and left_error() the reason.
    bool commit();
    const std::string& left_behind() const { return left_behind_; }
    int left_error() const { return left_error_; }

    // Removes the temporary folder and everything in it; final_path stays as it was.
    void abandon();

    // The temporary folder's name beside final_path; empty when none is being built.
    const std::string& temporary_name() const { return temp_; }

  private:
    int open_parent(const char* relative, std::string& last);
    bool swap_in();
    void reset();

    Target target_;
    std::string temp_;
    int root_fd_ = -1; // the temporary folder
    int slot_ = -1;
    bool replace_ = false;
    mode_t mode_ = 0;
    std::string left_behind_;
    int left_error_ = 0;
};

} // namespace morvel::sys
