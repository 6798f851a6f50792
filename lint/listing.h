// The listing: each line of the file with its output offset and the bytes it wrote.
//
//     12  0000001C  E1 FF 18 00 00 00 00 00 00 00 00 00 00 00 00 00  SET TS_TEXT
//         0000002C  00 00 00 00 88 FF 88 FF 21 00 00 00
//
// At most 16 bytes a row; more go on continuation rows with their own offset and no line
// number. The source line follows the byte column, padded to its full width.
#pragma once

#include <cstdint>
#include <string>

#include "src/writer.h"

namespace morvel::lint {

class Listing {
  public:
    Listing(Writer& out, bool utf8) : out_(out), utf8_(utf8) {}
    // A piece of the line number `line` of the file: its source bytes (without carriage returns
    // and line feed) and what it wrote at output offset `offset`.
    void piece(std::int64_t line, const char* source, std::size_t source_len,
               const unsigned char* bytes, std::size_t n, std::uint64_t offset);
    // The line of the file is complete.
    void line_end();

  private:
    void rows(bool all);

    static constexpr std::size_t kPerRow = 16;
    static constexpr std::size_t kTextMax = 4096; // of a line's source shown
    static constexpr std::size_t kBytesHeld = 64 * 1024;
    Writer& out_;
    bool utf8_;
    bool active_ = false;
    bool first_done_ = false; // the row with the line number is out
    std::int64_t line_ = 0;
    std::uint64_t offset_ = 0; // output offset of bytes_[0]
    std::string text_;
    std::string bytes_;
};

} // namespace morvel::lint
