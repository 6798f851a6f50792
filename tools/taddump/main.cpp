// taddump: lists a TAD file, extracts its text, turns it into a morvel source, or unpacks the
// packed archive it holds, reading it in pieces.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "archive/archive.h"
#include "html/html.h"
#include "src/stream.h"
#include "src/version.h"
#include "src/writer.h"
#include "sys/console.h"
#include "sys/fd_stream.h"
#include "sys/startup.h"
#include "tad/views.h"
#include "tools/taddump/archive_mode.h"

using namespace morvel;

namespace {

enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitMalformed = 2 };
using Mode = taddump::View;

const char* const kUsage =
    "usage: taddump [--list | --text | --source | --html | --unpack DIR [--force]]\n"
    "               [--charset=NAME] FILE\n"
    "  FILE         the TAD file or packed archive to read; - reads standard input\n"
    "  --list       the default: list the segments and text of FILE with offsets\n"
    "  --text       print only the text, in UTF-8\n"
    "  --source     print a morvel source (Shift_JIS) that assembles to FILE again\n"
    "  --html       print FILE as a standalone HTML page, laid out as its fusen say\n"
    "  --unpack DIR write the packed archive in FILE out as the new folder DIR;\n"
    "               with --html, also an index.html and a web page of each object\n"
    "  --force      with --unpack, replace DIR when it exists\n"
    "  --charset=NAME  plane 1 of the text: jis (JIS X 0208, the default) or cp932\n"
    "  --help, -h   print this text\n"
    "  --version    print the version\n"
    "Exit status: 0 for a well-formed TAD stream; 2 for one that is not or for a\n"
    "damaged archive (the output is complete all the same); 1 when FILE cannot be\n"
    "read, the output cannot be written, an archive is too large or cannot be\n"
    "unpacked, or the command line is wrong.\n";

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

// Remembers whether the last byte written was a line end, so that an archive's text can begin
// on a line of its own.
class LineEndOutput final : public Output {
  public:
    explicit LineEndOutput(Output& inner) : inner_(inner) {}
    bool write(const unsigned char* p, std::size_t n) override {
        if (n > 0) at_line_start_ = p[n - 1] == '\n';
        if (inner_.write(p, n)) return true;
        error_ = inner_.error();
        return false;
    }
    bool at_line_start() const { return at_line_start_; }

  private:
    Output& inner_;
    bool at_line_start_ = true;
};

} // namespace

int main(int argc, char** argv) {
    // First, before anything opens a file that could become descriptor 0, 1 or 2. A stopping
    // signal removes an unfinished --unpack folder, and a file-size limit is a write failure
    // that removes it too. A filter: a pipe closed by its reader ends it by SIGPIPE, as cat.
    const sys::Startup started = sys::start_command("taddump", sys::ClosedPipe::signal);
    if (!started.ok) return kExitFailure;
    Mode mode = Mode::list;
    dump::Options options;
    const char* path = nullptr;
    taddump::UnpackRequest unpack;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return kExitSuccess;
        }
        if (arg == "--version") {
            std::printf("taddump (morvel ver.%s)\n", kVersion);
            return kExitSuccess;
        }
        if (arg == "--text") {
            mode = Mode::text;
        } else if (arg == "--source") {
            mode = Mode::source;
        } else if (arg == "--html") {
            mode = Mode::html;
            unpack.html = true;
        } else if (arg == "--list") {
            mode = Mode::list;
        } else if (arg == "--charset" || arg.rfind("--charset=", 0) == 0) {
            const char* name = arg == "--charset" ? (i + 1 < argc ? argv[++i] : "") : argv[i] + 10;
            if (!tad::charset_by_name(name, options.charset)) {
                std::fprintf(stderr, "taddump: unknown character set '%s' (jis or cp932)\n%s", name,
                             kUsage);
                return kExitFailure;
            }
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
    // --html with --unpack, in either order: the archive as a site of web pages.
    if (unpack.dir != nullptr && unpack.html) mode = Mode::unpack;
    options.utf8 = console_is_utf8();

    const int fd = open_input(path);
    if (fd < 0) {
        std::fprintf(stderr, "taddump: cannot read %s: %s\n", path, std::strerror(errno));
        return kExitFailure;
    }
    FdInput in(fd);
    FdOutput stdout_fd(1);
    LineEndOutput console(stdout_fd);
    Writer out(console);
    tad::WalkOptions walk;
    // The body of a TS_DFUSEN that carries a packed archive is held whole up to
    // tad::kWholeLimit and kept for the archive's views; a larger carrier is refused. The
    // source view and the page of the stream need none: the source writes the carrier's bytes
    // as they come, the page shows the stream itself.
    tad::Segment oversized;
    std::vector<taddump::Carrier> carriers;
    if (mode != Mode::source && mode != Mode::html) {
        walk.specified_fusen = [&](const tad::Segment& seg, std::vector<unsigned char>& body) {
            if (!tad::is_archive_carrier(body.data(), body.size())) return;
            if (!seg.whole) {
                if (oversized.length == 0) oversized = seg;
                return;
            }
            carriers.push_back({seg.offset, std::move(body)});
        };
    }
    dump::Result r;
    int archive_status = kExitSuccess;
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
        case Mode::html:
            r = html::page(in, html::file_options(path, fd, options.charset), out, walk);
            break;
        case Mode::unpack: {
            tad::Document nothing;
            r.walk = tad::walk(in, nothing, walk);
            break;
        }
        }
        if (!r.walk.read_failed && oversized.length == 0) {
            out.flush();
            archive_status = taddump::archive_views(
                mode, path, carriers, options, console.at_line_start(), out, unpack, r.unmapped);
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
                     "taddump: %s: offset 0x%08llx: packed archive of %u bytes is larger than the "
                     "%zu MiB an archive may take; not opened\n",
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
    const int status = problems_found != 0 ? kExitMalformed : kExitSuccess;
    return archive_status == kExitFailure ? kExitFailure : std::max(status, archive_status);
}
