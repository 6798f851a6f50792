// taddump: lists a TAD file, extracts its text, or turns it into a morvel source, reading it in
// pieces.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "src/stream.h"
#include "src/writer.h"
#include "sys/console.h"
#include "sys/fd_stream.h"
#include "tad/views.h"

using namespace morvel;

namespace {

enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitMalformed = 2 };
enum class Mode { list, text, source };

const char* const kUsage =
    "usage: taddump [--list | --text | --source] [--charset=NAME] FILE\n"
    "  FILE         the TAD file to read; - reads standard input\n"
    "  --list       the default: list the segments and text of FILE with offsets\n"
    "  --text       print only the text, in UTF-8\n"
    "  --source     print a morvel source (Shift_JIS) that assembles to FILE again\n"
    "  --charset=NAME  plane 1 of the text: jis (JIS X 0208, the default) or cp932\n"
    "  --help, -h   print this text\n"
    "  --version    print the version\n"
    "Exit status: 0 for a well-formed TAD stream; 2 for one that is not (the\n"
    "output is complete all the same); 1 when FILE cannot be read, the output\n"
    "cannot be written, or the command line is wrong.\n";

// Opens the input for reading in pieces; -1 with errno set when it cannot be read.
int open_input(const char* path) {
    const int fd = std::strcmp(path, "-") == 0 ? dup(0) : open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv) {
    Mode mode = Mode::list;
    dump::Options options;
    const char* path = nullptr;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return kExitSuccess;
        }
        if (arg == "--version") {
            std::puts("taddump (morvel ver.1.45)");
            return kExitSuccess;
        }
        if (arg == "--text") {
            mode = Mode::text;
        } else if (arg == "--source") {
            mode = Mode::source;
        } else if (arg == "--list") {
            mode = Mode::list;
        } else if (arg == "--charset" || arg.rfind("--charset=", 0) == 0) {
            const char* name = arg == "--charset" ? (i + 1 < argc ? argv[++i] : "") : argv[i] + 10;
            if (!tad::charset_by_name(name, options.charset)) {
                std::fprintf(stderr, "taddump: unknown character set '%s' (jis or cp932)\n%s", name,
                             kUsage);
                return kExitFailure;
            }
        } else if (path == nullptr && (arg.empty() || arg[0] != '-' || arg == "-")) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "taddump: unexpected argument %s\n%s", argv[i], kUsage);
            return kExitFailure;
        }
    }
    if (path == nullptr) {
        std::fputs(kUsage, stderr);
        return kExitFailure;
    }
    options.utf8 = console_is_utf8();

    const int fd = open_input(path);
    if (fd < 0) {
        std::fprintf(stderr, "taddump: cannot read %s: %s\n", path, std::strerror(errno));
        return kExitFailure;
    }
    FdInput in(fd);
    FdOutput stdout_fd(1);
    Writer out(stdout_fd);
    tad::WalkOptions walk;
    // A TS_DFUSEN body, the packed archive's carrier, is held whole up to tad::kWholeLimit; a
    // larger one is refused.
    tad::Segment oversized;
    walk.specified_fusen = [&oversized](const tad::Segment& seg, std::vector<unsigned char>&) {
        if (!seg.whole && oversized.length == 0) oversized = seg;
    };
    dump::Result r;
    try {
        switch (mode) {
        case Mode::list:
            r = dump::list(in, options, out, walk);
            break;
        case Mode::text:
            r = dump::text(in, options, out, walk);
            break;
        case Mode::source:
            r = dump::source(in, path, out, walk);
            break;
        }
    } catch (const std::bad_alloc&) { // a TS_DFUSEN body of up to 256 MiB under a memory limit
        out.flush();
        std::fprintf(stderr, "taddump: %s: out of memory\n", path);
        return kExitFailure;
    }
    close(fd);
    if (!out.flush()) {
        std::fprintf(stderr, "taddump: cannot write the output: %s\n",
                     std::strerror(out.error() > 0 ? out.error() : EIO));
        return kExitFailure;
    }
    if (r.walk.read_failed) {
        std::fprintf(stderr, "taddump: cannot read %s: %s\n", path,
                     std::strerror(r.walk.read_error));
        return kExitFailure;
    }
    if (oversized.length > 0) {
        std::fprintf(stderr,
                     "taddump: %s: offset 0x%08llx: TS_DFUSEN of %u bytes is larger than the %zu "
                     "MiB a packed archive may take; not opened\n",
                     path, static_cast<unsigned long long>(oversized.offset), oversized.length,
                     tad::kWholeLimit >> 20);
        return kExitFailure;
    }
    if (r.unmapped > 0)
        std::fprintf(stderr, "taddump: %s: %llu code%s with no Unicode form, shown as %s\n", path,
                     static_cast<unsigned long long>(r.unmapped), r.unmapped == 1 ? "" : "s",
                     options.utf8 ? "\xE3\x80\x93 (U+3013)" : "U+3013");

    StringOutput problems_out;
    Writer problems(problems_out);
    const int problems_found = dump::problems(r.walk, problems);
    problems.flush();
    std::size_t start = 0;
    while (start < problems_out.bytes.size()) {
        std::size_t end = problems_out.bytes.find('\n', start);
        std::fprintf(stderr, "taddump: %s: %s\n", path,
                     problems_out.bytes.substr(start, end - start).c_str());
        start = end + 1;
    }
    return problems_found != 0 ? kExitMalformed : kExitSuccess;
}
