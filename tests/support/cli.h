// Running the built morvel in a temporary directory.
#pragma once

#include <string>
#include <vector>

struct CliResult {
    int status = -1; // exit status, or -1 when killed by a signal
    std::string out;
    std::string err;
};

struct CliOptions {
    const char* locale = "C";
    long file_size_limit = 0; // bytes, 0 for none; SIGXFSZ keeps its default action
    // As a real unprivileged user (become_unprivileged() in tests/support/privilege.h), for a
    // folder the user may not write; status 126 and the reason on stderr when it cannot.
    bool unprivileged = false;
};

// A fresh temporary directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

  private:
    std::string path_;
};

CliResult run_in(const TempDir& dir, const std::string& program,
                 const std::vector<std::string>& args, const CliOptions& options = {});

// What morvel prints for a completed run, from its banner to its last line.
std::string report(const std::string& src, long long src_size, const std::string& dst,
                   long long dst_size, const std::string& messages = "", long long errors = 0);
