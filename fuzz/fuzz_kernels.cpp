// libFuzzer target: the scalar, SSE2 and AVX2 kernels and their byte-at-a-time reference forms on
// the same input in one process. Every kernel must give the reference's result, every path's
// assembly the reference's words, messages and count; the reader must split the input as a
// byte-at-a-time splitter does, and the text encoder must match the encoder that retries every
// unmatched token from each byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/kernels_check.h"

namespace {

void require(const std::string& failure, const char* what) {
    if (failure.empty()) return;
    std::fprintf(stderr, "%s: %s\n", what, failure.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kernels_check::Path;
    require(kernels_check::check_classify(data, size), "classify");
    require(kernels_check::check_sjis_run(data, size), "sjis_run");
    if (size > 1) require(kernels_check::check_sjis_run(data + 1, size - 1), "sjis_run");

    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t chunk = size > 0 ? 1 + data[0] % 131 : 1;
    require(kernels_check::check_reader(input, chunk), "reader");
    require(kernels_check::check_reader(input, 1 << 16), "reader");

    const Path before = morvel::kernels::active_path();
    for (Path p : {Path::reference, Path::scalar, Path::sse2, Path::avx2}) {
        if (!morvel::kernels::select(p)) continue;
        require(kernels_check::check_text_lines(input), morvel::kernels::path_name(p));
    }
    morvel::kernels::select(before);

    // The input as it is, and as the lines of a text block and of a number block.
    require(kernels_check::check_assembly(input), "assembly");
    require(kernels_check::check_assembly("BEGIN TCODE\n" + input), "text block");
    require(kernels_check::check_assembly("BEGIN ARRAY\n" + input), "number block");
    return 0;
}
