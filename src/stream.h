// Byte sources and sinks the assembler is given; memory ones for tests and the fuzzer (file
// descriptors are in sys/fd_stream.h).
#pragma once

#include <cstddef>
#include <string>

namespace morvel {

class Input {
  public:
    virtual ~Input() = default;
    // Reads up to n bytes into p; returns the count, 0 at the end, -1 on failure (see error()).
    virtual long read(unsigned char* p, std::size_t n) = 0;
    // errno-style code of the last failure, 0 if none.
    int error() const { return error_; }

  protected:
    int error_ = 0;
};

class Output {
  public:
    virtual ~Output() = default;
    // Writes all n bytes; false on failure (see error()). An output that writes behind its
    // caller may accept bytes that fail later: a later write() or sync() says so.
    virtual bool write(const unsigned char* p, std::size_t n) = 0;
    // Waits until every byte accepted is written; false on failure (see error()). Outputs that
    // write at once have nothing to wait for.
    virtual bool sync() { return error_ == 0; }
    // The caller has looked whether the output failed (Writer::failed()) since its latest
    // write: had that write failed at once, the caller would have stopped here.
    virtual void checked() {}
    int error() const { return error_; }

  protected:
    int error_ = 0;
};

class MemoryInput final : public Input {
  public:
    MemoryInput(const void* data, std::size_t size)
        : p_(static_cast<const unsigned char*>(data)), left_(size) {}
    explicit MemoryInput(const std::string& s) : MemoryInput(s.data(), s.size()) {}
    long read(unsigned char* p, std::size_t n) override;

  private:
    const unsigned char* p_;
    std::size_t left_;
};

class StringOutput final : public Output {
  public:
    bool write(const unsigned char* p, std::size_t n) override;
    std::string bytes;
};

} // namespace morvel
