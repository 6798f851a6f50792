// One assembly from an input to an output, with the messages on a console.
#pragma once

#include <cstdint>

#include "src/stream.h"
#include "src/writer.h"

namespace morvel {

struct RunResult {
    std::int64_t err_cnt = 0;       // source errors reported
    int read_error = 0;             // errno-style code when reading the source failed
    int write_error = 0;            // errno-style code when writing the output failed
    std::uint64_t output_bytes = 0; // bytes handed to the output
};

// Assembles the whole of in into out, printing messages to console. The output is flushed;
// the console is left for the caller to flush.
RunResult assemble(Input& in, Output& out, Writer& console);

} // namespace morvel
