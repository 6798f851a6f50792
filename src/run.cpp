/*
 * Runs one Asm from input to output and collects the outcome.
 */
#include "src/run.h"

#include "src/asm.h"

namespace morvel {

RunResult assemble(Input& in, Output& out, Writer& console) {
    Reader source(in);
    Writer output(out, Writer::kMaxBlock);
    ConsoleListener messages(console);
    Asm a(source, output, messages);
    a.decode();
    // Flushed before the result is filled, so write_error covers the last block too.
    output.flush();
    RunResult r;
    r.err_cnt = a.err_cnt;
    r.read_error = source.error();
    r.write_error = output.error();
    r.output_bytes = output.written();
    return r;
}

} // namespace morvel
