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
#include "src/writer.h"
#include "sys/console.h"
#include "sys/fd_stream.h"
#include "sys/startup.h"
#include "tad/views.h"
#include "tools/taddump/archive_mode.h"
#include "tools/taddump/guards.h"
#include "tools/taddump/options.h"

using namespace morvel;

namespace {

// main returns these directly and also compares them with the status from archive_views, so the
// numbers must stay equal to the ones that function returns. The order of the values is not the
// order of severity: 1 outranks 2.
enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitMalformed = 2 };
using Mode = taddump::View;

// Opens the input for reading in pieces; -1 with errno set when it cannot be read.
int open_input(const char* path) {
    // dup gives standard input a descriptor of its own, so main can close whatever comes back in
    // either case without closing descriptor 0.
    const int fd = std::strcmp(path, "-") == 0 ? dup(0) : open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    // Opening a directory with O_RDONLY succeeds and only a later read would fail, so it is turned
    // down here, where main can still report it as an input it cannot read.
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = EISDIR;
        return -1;
    }
    return fd;
}

// Standard output. It remembers whether the last byte written was a line end, so that an
// archive's text and a file's heading can begin on a line of their own. A standard output that
// was closed when the command started (/dev/null stands in for it) fails every write with
// EBADF, as the closed descriptor would.
class LineEndOutput final : public Output {
  public:
    LineEndOutput(Output& inner, bool closed) : inner_(inner), closed_(closed) {}
    bool write(const unsigned char* p, std::size_t n) override {
        if (closed_ && n > 0) {
            error_ = EBADF;
            return false;
        }
        if (n > 0) at_line_start_ = p[n - 1] == '\n';
        if (inner_.write(p, n)) return true;
        error_ = inner_.error();
        return false;
    }
    bool at_line_start() const { return at_line_start_; }

  private:
    Output& inner_;
    bool closed_;
    // True before the first byte: with no text in front of it, an archive's text already stands at
    // the start of a line.
    bool at_line_start_ = true;
};

// Drops what is written once asked to: the page of a packed archive, refused when its carrier
// comes, before anything of it has left the writer's buffer.
class RefusableOutput final : public Output {
  public:
    explicit RefusableOutput(Output& inner) : inner_(inner) {}
    bool write(const unsigned char* p, std::size_t n) override {
        if (refused_ || inner_.write(p, n)) return true;
        error_ = inner_.error();
        return false;
    }
    void refuse() { refused_ = true; }
    bool refused() const { return refused_; }

  private:
    Output& inner_;
    bool refused_ = false;
};

// Each FILE's output begins with a heading when there are several, as head(1) writes it; the
// text of a file that does not end a line is ended first.
void put_heading(LineEndOutput& console, Writer& out, const char* path, bool first) {
    if (!first) {
        out.flush();
        put_format(out, console.at_line_start() ? "\n" : "\n\n");
    }
    put_format(out, "==> %s <==\n", std::strcmp(path, "-") == 0 ? "standard input" : path);
}

// Shows one FILE as the command line asks, on out, with its messages on standard error, under
// a heading when there are several (first_heading: none was written yet). The exit status of
// this file; write_failed is set when out could not be written, which ends the run.
int dump_file(const taddump::CommandLine& line, const char* path, bool& first_heading,
              LineEndOutput& console, RefusableOutput& gate, Writer& out, bool& write_failed) {
    const Mode mode = line.view;
    const int fd = open_input(path);
    if (fd < 0) {
        out.flush();
        std::fprintf(stderr, "taddump: cannot read %s: %s\n", path, std::strerror(errno));
        return kExitFailure;
    }
    if (taddump::input_is_output(fd)) {
        out.flush();
        std::fprintf(stderr, "taddump: %s: input file is output file\n", path);
        close(fd);
        return kExitFailure;
    }
    if (line.files.size() > 1) {
        put_heading(console, out, path, first_heading);
        first_heading = false;
    }
    FdInput in(fd);
    tad::WalkOptions walk;
    // The body of a TS_DFUSEN that carries a packed archive is held whole up to
    // tad::kWholeLimit and kept for the archive's views; a larger carrier is refused. The
    // source view and the page of the stream need none: the source writes the carrier's bytes
    // as they come, the page shows the stream itself.
    tad::Segment oversized;
    std::vector<taddump::Carrier> carriers;
    if (mode == Mode::html) {
        walk.specified_fusen = [&](const tad::Segment&, std::vector<unsigned char>& body) {
            if (tad::is_archive_carrier(body.data(), body.size())) gate.refuse();
        };
    }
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
    const dump::Options& options = line.options;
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
            archive_status =
                taddump::archive_views(mode, path, carriers, options, console.at_line_start(), out,
                                       line.unpack, r.unmapped);
        }
    } catch (const std::bad_alloc&) { // a TS_DFUSEN body of up to 256 MiB under a memory limit
        close(fd);
        carriers.clear();
        out.flush();
        std::fprintf(stderr, "taddump: %s: out of memory\n", path);
        return kExitFailure;
    }
    close(fd);
    if (!out.flush()) {
        std::fprintf(stderr, "taddump: cannot write the output: %s\n",
                     std::strerror(out.error() > 0 ? out.error() : EIO));
        write_failed = true;
        return kExitFailure;
    }
    if (gate.refused()) {
        std::fprintf(stderr,
                     "taddump: %s: a packed archive has a page per object: --html --unpack DIR "
                     "writes them\n",
                     path);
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

} // namespace

int main(int argc, char** argv) {
    // First, before anything opens a file that could become descriptor 0, 1 or 2. A stopping
    // signal removes an unfinished --unpack folder, and a file-size limit is a write failure
    // that removes it too. A filter: a pipe closed by its reader ends it by SIGPIPE, as cat.
    const sys::Startup started = sys::start_command("taddump", sys::ClosedPipe::signal);
    if (!started.ok) return kExitFailure;
    taddump::CommandLine line;
    switch (taddump::parse_command_line(argc, argv, line)) {
    case taddump::Parsed::run:
        break;
    case taddump::Parsed::exit_success: // --help or --version, printed through stdio
        return sys::finish_stdio_output("taddump", started) == 0 ? kExitSuccess : kExitFailure;
    case taddump::Parsed::exit_failure:
        return kExitFailure;
    }
    line.options.utf8 = console_is_utf8();
    line.options.escape_controls = isatty(1) == 1;

    FdOutput stdout_fd(1);
    RefusableOutput gate(stdout_fd);
    LineEndOutput console(gate, started.stdout_closed);
    Writer out(console);
    // Over several files a file that cannot be read (1) outweighs a malformed one (2).
    int status = kExitSuccess;
    bool first_heading = true;
    for (const char* path : line.files) {
        bool write_failed = false;
        const int s = dump_file(line, path, first_heading, console, gate, out, write_failed);
        if (s == kExitFailure || (s == kExitMalformed && status == kExitSuccess)) status = s;
        if (write_failed) break;
    }
    return status;
}
