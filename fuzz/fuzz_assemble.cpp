// libFuzzer target: assembles arbitrary bytes in memory, as the command does, and checks what
// must hold for every input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/run.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tests/support/console_parse.h"

namespace {

struct Outcome {
    std::string out;
    std::string console;
    morvel::RunResult result;
};

Outcome assemble_bytes(const std::uint8_t* data, std::size_t size) {
    morvel::MemoryInput in(data, size);
    morvel::StringOutput out;
    morvel::StringOutput console_out;
    morvel::Writer console(console_out);
    Outcome o;
    o.result = morvel::assemble(in, out, console);
    console.flush();
    o.out = std::move(out.bytes);
    o.console = std::move(console_out.bytes);
    return o;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Outcome a = assemble_bytes(data, size);
    if (a.result.read_error != 0 || a.result.write_error != 0) fail("memory streams cannot fail");
    if (a.result.output_bytes != a.out.size()) fail("output size");
    ConsoleParse parse = parse_console(a.console);
    if (!parse.ok) fail("console is not a run of messages");
    if (parse.messages != a.result.err_cnt) fail("err_cnt differs from the messages printed");
    // No line number beyond the number of lines the input can hold.
    if (parse.max_line > static_cast<std::int64_t>(size) + 1) fail("line number");
    // Every source line writes at most one 8-byte value, 60 text codes or a 40-byte preset.
    if (a.out.size() > 120 * (size + 1)) fail("output out of proportion to the input");
    Outcome b = assemble_bytes(data, size);
    if (a.out != b.out || a.console != b.console || a.result.err_cnt != b.result.err_cnt)
        fail("the same input assembled differently");
    return 0;
}
