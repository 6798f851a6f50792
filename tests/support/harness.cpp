/*
 * Runs the assembler and the source view on in-memory inputs and outputs, and formats bytes and
 * source lines for comparison with their results.
 */
#include "tests/support/harness.h"

#include <cstdio>

#include "src/run.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/views.h"

Assembled assemble_text(const std::string& source) {
    morvel::MemoryInput in(source);
    morvel::StringOutput out;
    morvel::StringOutput console_out;
    morvel::Writer console(console_out);
    morvel::RunResult r = morvel::assemble(in, out, console);
    // Flushed before console_out.bytes is read, so that nothing still held by the writer is
    // missing from the result.
    console.flush();
    return {out.bytes, console_out.bytes, r.err_cnt};
}

std::string source_view(const std::string& tad) {
    morvel::StringOutput source;
    morvel::Writer w(source);
    morvel::dump::source(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), "test.tad",
                         w);
    w.flush();
    return source.bytes;
}

std::string hex_bytes(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            i++;
            continue;
        }
        // Digits are taken two at a time, so a blank may stand between pairs but not inside one.
        // std::stoi throws when the pair does not begin with a number.
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

std::string to_hex(const std::string& bytes) {
    std::string hex;
    char two[4];
    // unsigned char matters: a negative char would be widened and print as FFFFFFE1 instead of E1.
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02X", c);
        if (!hex.empty()) hex += ' ';
        hex += two;
    }
    return hex;
}

static std::string pad(const std::string& s, std::size_t width) {
    // Text wider than its column is kept whole and pushes the rest to the right.
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string row(const std::string& type, const std::string& name, const std::string& value) {
    // 8 + 10 puts the name at position 19, and 15 more put the value at 34.
    return std::string(8, ' ') + pad(type, 10) + pad(name, 15) + value + "\n";
}

std::string header(const std::string& keyword, const std::string& value) {
    return pad(keyword, 33) + value + "\n";
}
