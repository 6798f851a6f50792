// One output file replaced atomically.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "sys/target.h"

namespace morvel::sys {

// One output file replaced atomically: written into a new temporary file beside its target and
// renamed onto it only when complete, so that the name holds either its previous file or the
// whole new one, never part of it.
//
// Symbolic links are resolved first: a link to a regular file keeps the link and replaces the
// file it points to (the temporary file goes in that file's folder); a dangling link gets the
// file it names. A replaced file's mode bits, set-user-ID, set-group-ID and sticky bits included
// (and its owner and group, when the system allows; a set-ID bit only with its owner or group),
// go to the new file; a new file gets 0666 less the umask. Access control lists and extended
// attributes are not copied. Other hard links to a replaced file keep the old contents. The
// temporary file is named ".NAME.XXXXXX" (NAME the target's name, XXXXXX random) and is removed by
// abandon(), by the destructor and on SIGINT, SIGTERM and SIGHUP (sys/cleanup.h); only a SIGKILL or
// a crash can leave one behind.
//
// A name that is no regular file (a FIFO, a device, a terminal) is written directly and never
// renamed over or removed. So is a regular file whose folder refuses a new file (no write
// permission, no inode left) while the file itself can be opened for writing; being incomplete
// until committed, that one is removed (or emptied, when its folder refuses that too) by
// abandon(), the destructor and a stopping signal. A caller that must never write a file in
// place (a user's own file) opens it with InPlace::refused: then only a regular file is replaced,
// and only through a temporary file.
class SafeFile {
  public:
    enum class InPlace { allowed, refused };

    SafeFile() = default;
    ~SafeFile(); // abandons an uncommitted file
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Opens path (as typed) for writing; false with errno set when it cannot be opened (the
    // caller prints its own message, always naming `path`, never the temporary name). An
    // existing regular file that this process may not write is refused with the error
    // access(2) gives (EACCES, EROFS, EPERM), as opening it in place would be, not replaced.
    //
    // With InPlace::refused, a name that is no regular file is refused (EINVAL), and so is a
    // file whose folder takes no temporary file beside it: then no_temporary() is true and
    // errno tells why the temporary file could not be made.
    bool open(const char* path, InPlace in_place = InPlace::allowed);

    // True when the last open() was refused because no temporary file could be made.
    bool no_temporary() const { return no_temporary_; }

    // The descriptor to write to; -1 when nothing is open.
    int fd() const { return fd_; }
    // True when the target is written in place (no temporary file).
    bool direct() const { return direct_; }
    // The temporary file's name in the target's folder; empty when writing directly.
    const std::string& temporary_name() const { return temp_; }

    // Closes the file and renames the temporary file onto the target. False with errno set on
    // failure: the temporary file is then removed and the target left as it was (a regular
    // file written directly is treated as by abandon()).
    //
    // With `unchanged`, the target is looked at again just before the rename and the commit
    // refused (changed() then true, errno EAGAIN) when its inode, size, modification or change
    // time differ from those given, as when somebody else wrote or replaced it meanwhile.
    bool commit(const struct stat* unchanged = nullptr);

    // True when the last commit() was refused because the target changed.
    bool changed() const { return changed_; }

    // Closes the file and removes the temporary file; the target stays as it was. A regular
    // file written directly is incomplete: it is removed, or emptied when it cannot be.
    void abandon();

  private:
    bool open_direct(int flags);
    void empty_in_place();
    void reset();

    Target target_;
    std::string temp_;
    int fd_ = -1;
    int slot_ = -1;
    bool direct_ = false;
    bool regular_ = false; // the file written is a regular one (not a device)
    bool no_temporary_ = false;
    bool changed_ = false;
    mode_t mode_ = 0; // the replaced file's mode bits, set at commit
    bool set_mode_ = false;
};

} // namespace morvel::sys
