// Input and Output on file descriptors, for the commands.
#pragma once

#include <cstddef>

#include "src/stream.h"

namespace morvel {

class FdInput final : public Input {
  public:
    explicit FdInput(int fd) : fd_(fd) {}
    long read(unsigned char* p, std::size_t n) override;

  private:
    int fd_;
};

class FdOutput final : public Output {
  public:
    explicit FdOutput(int fd) : fd_(fd) {}
    bool write(const unsigned char* p, std::size_t n) override;

  private:
    int fd_;
};

} // namespace morvel
