// Where the packer reads a folder from: the file system, or memory for the fuzzer and tests.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace morvel::pack {

class Folder {
  public:
    virtual ~Folder() = default;
    // The bytes of the file at relative (a path of plain components); false with the reason in
    // error when it cannot be read.
    virtual bool read(const std::string& relative, std::string& bytes, std::string& error) = 0;
    // The names in the folder at relative ("" the folder itself); false when it is no folder.
    virtual bool list(const std::string& relative, std::vector<std::string>& names) = 0;
};

// A folder of the file system; no link is followed inside it.
class DiskFolder final : public Folder {
  public:
    explicit DiskFolder(std::string root) : root_(std::move(root)) {}
    bool read(const std::string& relative, std::string& bytes, std::string& error) override;
    bool list(const std::string& relative, std::vector<std::string>& names) override;

  private:
    std::string root_;
};

// Files by their relative paths; their folders are the paths' prefixes.
class MemoryFolder final : public Folder {
  public:
    std::map<std::string, std::string> files;
    bool read(const std::string& relative, std::string& bytes, std::string& error) override;
    bool list(const std::string& relative, std::vector<std::string>& names) override;
};

} // namespace morvel::pack
