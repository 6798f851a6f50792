// taddump: lists a TAD file, extracts its text, or turns it into a morvel source.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "src/stream.h"
#include "src/writer.h"
#include "sys/cleanup.h"
#include "sys/console.h"
#include "sys/fd_stream.h"
#include "tad/views.h"
#include "tools/taddump/archive_mode.h"

using namespace morvel;

namespace {

enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitMalformed = 2 };
using Mode = taddump::View;

const char* const kUsage =
    "usage: taddump [--list | --text | --source | --unpack DIR [--force]] FILE\n"
    "  FILE         the TAD file or packed archive to read; - reads standard input\n"
    "  --list       the default: list the segments and text of FILE with offsets\n"
    "  --text       print only the text, in UTF-8\n"
    "  --source     print a morvel source (Shift_JIS) that assembles to FILE again\n"
    "  --unpack DIR write the packed archive in FILE out as the new folder DIR\n"
    "  --force      with --unpack, replace DIR when it exists\n"
    "  --help, -h   print this text\n"
    "  --version    print the version\n"
    "Exit status: 0 for a well-formed TAD stream; 2 for one that is not or for a\n"
    "damaged archive (the output is complete all the same); 1 when FILE cannot be\n"
    "read, the output cannot be written, an archive is too large or cannot be\n"
    "unpacked, or the command line is wrong.\n";

bool read_file(const char* path, std::vector<unsigned char>& data, int* err) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        return false;
    }
    FdInput in(fd);
    unsigned char chunk[64 * 1024];
    long got;
    while ((got = in.read(chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
    close(fd);
    *err = in.error();
    return got == 0;
}

} // namespace

int main(int argc, char** argv) {
    sys::install_cleanup_handlers(); // removes an unfinished --unpack folder on a signal
    Mode mode = Mode::list;
    const char* path = nullptr;
    taddump::UnpackRequest unpack;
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
        } else if (arg == "--unpack" && i + 1 < argc) {
            mode = Mode::unpack;
            unpack.dir = argv[++i];
        } else if (arg.rfind("--unpack=", 0) == 0 && arg.size() > 9) {
            mode = Mode::unpack;
            unpack.dir = argv[i] + 9;
        } else if (arg == "--force") {
            unpack.force = true;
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
    const bool utf8 = console_is_utf8();

    std::vector<unsigned char> data;
    int err = 0;
    if (!read_file(std::strcmp(path, "-") == 0 ? "/dev/stdin" : path, data, &err)) {
        std::fprintf(stderr, "taddump: cannot read %s: %s\n", path,
                     std::strerror(err != 0 ? err : EIO));
        return kExitFailure;
    }

    FdOutput stdout_fd(1);
    Writer out(stdout_fd);
    switch (mode) {
    case Mode::list:
        dump::list(data.data(), data.size(), utf8, out);
        break;
    case Mode::text:
        dump::text(data.data(), data.size(), out);
        break;
    case Mode::source:
        dump::source(data.data(), data.size(), path, out);
        break;
    case Mode::unpack:
        break;
    }
    const int archive_status =
        taddump::archive_views(mode, path, data.data(), data.size(), utf8, out, unpack);
    if (!out.flush()) {
        std::fprintf(stderr, "taddump: cannot write the output: %s\n",
                     std::strerror(out.error() > 0 ? out.error() : EIO));
        return kExitFailure;
    }

    StringOutput problems_out;
    Writer problems(problems_out);
    const int problems_found = dump::check(data.data(), data.size(), problems);
    problems.flush();
    std::size_t start = 0;
    while (start < problems_out.bytes.size()) {
        std::size_t end = problems_out.bytes.find('\n', start);
        std::fprintf(stderr, "taddump: %s: %s\n", path,
                     problems_out.bytes.substr(start, end - start).c_str());
        start = end + 1;
    }
    const int status = problems_found != 0 ? kExitMalformed : kExitSuccess;
    return archive_status == kExitFailure ? kExitFailure : std::max(status, archive_status);
}
