// libFuzzer target for the TAD reader: every view handles arbitrary bytes, and the source view
// assembles back to exactly those bytes without a message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/run.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/views.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvel::StringOutput listing, text, problems, source;
    {
        morvel::Writer w(listing);
        morvel::dump::list(data, size, true, w);
        morvel::dump::list(data, size, false, w);
        w.flush();
    }
    {
        morvel::Writer w(text);
        morvel::dump::text(data, size, w);
        w.flush();
    }
    {
        morvel::Writer w(problems);
        morvel::dump::check(data, size, w);
        w.flush();
    }
    {
        morvel::Writer w(source);
        morvel::dump::source(data, size, "fuzz\n.tad", w);
        w.flush();
    }
    morvel::MemoryInput in(source.bytes);
    morvel::StringOutput back, console_out;
    morvel::Writer console(console_out);
    morvel::RunResult r = morvel::assemble(in, back, console);
    console.flush();
    if (r.err_cnt != 0 || !console_out.bytes.empty()) fail("the source view draws messages");
    if (back.bytes.size() != size || (size > 0 && std::memcmp(back.bytes.data(), data, size) != 0))
        fail("the source view does not assemble to the input");
    return 0;
}
