// What the views share: the problems of a walk, and the views on bytes in memory.
#include "tad/views.h"

namespace morvel::dump {

// Empty data returns 1, not 0: a walk that ends at size 0 without a read failure records one
// problem.
int problems(const tad::WalkResult& walk, Writer& out) {
    for (const tad::Problem& p : walk.problems) {
        tad::describe(p, out);
        // describe ends no line itself.
        put_format(out, "\n");
    }
    return static_cast<int>(walk.problems.size());
}

int check(const unsigned char* data, std::size_t size, Writer& out) {
    // The walker collects the problems itself, so the document need not record any.
    tad::Document nothing;
    return problems(tad::walk(data, size, nothing), out);
}

void list(const unsigned char* data, std::size_t size, bool utf8, Writer& out) {
    MemoryInput in(data, size);
    // Filled by position: utf8, then charset; the text view's two flags stay false.
    list(in, Options{utf8, tad::Charset::jis}, out);
}

void text(const unsigned char* data, std::size_t size, Writer& out, bool latin_ascii) {
    MemoryInput in(data, size);
    Options options;
    options.latin_ascii = latin_ascii;
    // Passing an Input picks the streaming overload; its Result, with the unmapped count, is
    // dropped.
    text(in, options, out);
}

void source(const unsigned char* data, std::size_t size, const char* name, Writer& out) {
    MemoryInput in(data, size);
    source(in, name, out);
}

} // namespace morvel::dump
