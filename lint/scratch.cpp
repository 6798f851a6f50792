/*
 * Assembles a small source held in memory, a segment opening followed by the given row, and
 * returns the bytes written; console messages are thrown away.
 */
#include "lint/scratch.h"

#include "src/run.h"
#include "src/stream.h"
#include "src/writer.h"

namespace morvel::lint {

namespace {
class Discard final : public Output {
  public:
    // Claims success, so dropping the messages never looks like a failed write.
    bool write(const unsigned char*, std::size_t) override { return true; }
};
} // namespace

std::string row_bytes(std::string_view row) {
    std::string source = "BEGIN SEGMENT\n";
    source += row;
    source += '\n';
    MemoryInput in(source);
    StringOutput out;
    Discard console_out;
    Writer console(console_out);
    assemble(in, out, console);
    return out.bytes;
}

} // namespace morvel::lint
