// A tmpfs mounted on a folder for the length of a test, for disks that fill up; the tests skip
// by name where the machine does not allow it (mounting needs root, or CAP_SYS_ADMIN).
#pragma once

#include <string>

class Tmpfs {
  public:
    Tmpfs(const std::string& path, const char* options);
    ~Tmpfs();
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

  private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
};
