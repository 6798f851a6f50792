// morvel: assembles a TAD source file into a TAD byte stream.
// This file holds the command line, the opening of both files and the run report.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "src/messages.h"
#include "src/path.h"
#include "src/run.h"
#include "src/stream.h"
#include "src/version.h"
#include "src/writer.h"
#include "sys/console.h"
#include "sys/fd_stream.h"
#include "sys/read_ahead.h"
#include "sys/safe_file.h"
#include "sys/startup.h"
#include "sys/write_behind.h"

using namespace morvel;

namespace {

enum ExitStatus { kExitSuccess = 0, kExitFailure = 1, kExitSourceErrors = 2 };

FdOutput stdout_fd(1);
// The console waits for an output written behind (see assemble_files()).
sys::ConsoleGate console_gate(stdout_fd);
Writer con(console_gate);
bool utf8_console = false;
bool stdout_was_closed = false; // /dev/null stands in for it: the console text is lost

// Everything on stderr follows what is already on stdout.
void print_err(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void print_err(const char* fmt, ...) {
    con.flush();
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
}

void print_err_line(const JapaneseLine& line) {
    print_err("%s", utf8_console ? line.utf8 : line.sjis);
}

void dsp_logo() {
    put_format(con, "  Morvel ver.%s\n", kVersion);
}

void print_hr() {
    put_format(con, " *-------------------------------------------------------------\n");
}

void print_usage() {
    dsp_logo();
    put_format(con, " *----------------------------------------------------\n");
    put_format(con, "  morvel source.src dst.tad [option]\n");
    put_format(con, " *----------------------------------------------------\n");
}

// True (after printing the usage text) when there is no argument or the first is a help
// switch: "/h", "/help" or "/?" in any letter case, or anything beginning with "/?". Any other
// argument beginning with a slash is an absolute path ("/home/someone/doc").
bool get_singleOption(int argc, char** argv) {
    bool asked = argc < 2 || strcasecmp(argv[1], "/h") == 0 || strcasecmp(argv[1], "/help") == 0 ||
                 std::strncmp(argv[1], "/?", 2) == 0;
    if (asked) print_usage();
    return asked;
}

void open_failed(const char* path, const JapaneseLine& what) {
    print_err("file:%s\n", path);
    print_err_line(what);
    for (const JapaneseLine& hint : kOpenHints) print_err_line(hint);
}

// A file of the run: the path it is opened with (as typed) and the path shown (lower-cased).
struct RunFile {
    char open_path[kPathMax];
    char shown[kPathMax];
    int fd = -1;
};

void set_shown(RunFile& f) {
    std::strcpy(f.shown, f.open_path);
    lower_path(f.shown);
}

std::int64_t file_size(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

RunFile src;
RunFile dst;
// The output, written under a temporary name beside it and renamed onto it when complete.
sys::SafeFile output;

// A failure of the system, not of the source: the reason goes to stderr, the incomplete output
// (when there is one) is removed, and the run ends without a report.
int fail(const char* doing, const RunFile& f, int err) {
    print_err("morvel: cannot %s %s: %s\n", doing, f.shown, std::strerror(err > 0 ? err : EIO));
    if (src.fd >= 0) close(src.fd);
    output.abandon();
    return kExitFailure;
}

// The console text that could not be written (a pipe closed by its reader, a full device, a
// standard output closed at start-up) is a failure of the run, reported on stderr if that still
// works; the output is complete all the same.
int check_console(int status) {
    con.flush();
    int err = con.error();
    if (err == 0 && stdout_was_closed && con.written() > 0) err = EBADF;
    if (err == 0) return status;
    print_err("morvel: cannot write standard output: %s\n", std::strerror(err > 0 ? err : EIO));
    return kExitFailure;
}

// The assembly of the open source into the open output. A large regular source is read ahead,
// and its output, when it goes to a temporary file, written behind, each by a helper thread, so
// that the system's reading and writing overlap the conversion. Other files (a FIFO, a terminal,
// a device) are read and written in place: a thread waiting on them could not be stopped. An
// output written in place is not written behind either: a stopping signal empties it when it
// cannot be removed, and a helper, which takes no signal, could write into it after that. Either
// way the run ends, and reports, as in place: the console holds what it would hold (see
// sys::ConsoleGate), and a failed write that the source's failure did not come before is the
// failure reported.
RunResult assemble_files(const struct stat& src_st) {
    FdInput fd_in(src.fd);
    FdOutput fd_out(output.fd());
    Input* in = &fd_in;
    Output* out = &fd_out;
    std::unique_ptr<sys::ReadAheadInput> ahead;
    std::unique_ptr<sys::WriteBehindOutput> behind;
    if (sys::ReadAheadInput::worth_it(src_st)) {
        ahead = std::make_unique<sys::ReadAheadInput>(src.fd);
        if (ahead->start()) in = ahead.get();
        if (!output.direct()) {
            behind = std::make_unique<sys::WriteBehindOutput>(output.fd());
            if (behind->start()) {
                behind->watch(&con, in);
                console_gate.follow(behind.get());
                out = behind.get();
            }
        }
    }
    RunResult r = assemble(*in, *out, con);
    if (ahead) ahead->stop();
    if (behind) {
        const sys::WriteBehindOutput::Failure f = behind->failure();
        if (f.failed && f.checked && !f.source_failed) r.read_error = 0;
        console_gate.follow(nullptr);
        behind->stop();
    }
    return r;
}

// True when the output argument names an existing character device or FIFO, which takes the
// bytes under its own name: it gets no extension.
bool is_device_or_fifo(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

// True when the output is the file standard output writes to (as /dev/stdout is), where the
// report would be mixed into the TAD bytes. The null device takes both without harm.
bool is_standard_output(const char* path) {
    struct stat out, console_st;
    if (stat(path, &out) != 0 || fstat(1, &console_st) != 0) return false;
    if (out.st_dev != console_st.st_dev || out.st_ino != console_st.st_ino) return false;
    return !(S_ISCHR(out.st_mode) && out.st_rdev == makedev(1, 3));
}

// True when a regular source is no longer the file that was opened, or was written, cut short or
// replaced while it was read: its inode, size, modification or change time differ from those
// it had at the open. The output of such a read is a mix of two files.
bool changed_while_read(const struct stat& at_open) {
    if (!S_ISREG(at_open.st_mode)) return false;
    const auto same = [&at_open](const struct stat& now) {
        return now.st_dev == at_open.st_dev && now.st_ino == at_open.st_ino &&
               now.st_size == at_open.st_size && now.st_mtim.tv_sec == at_open.st_mtim.tv_sec &&
               now.st_mtim.tv_nsec == at_open.st_mtim.tv_nsec &&
               now.st_ctim.tv_sec == at_open.st_ctim.tv_sec &&
               now.st_ctim.tv_nsec == at_open.st_ctim.tv_nsec;
    };
    struct stat now;
    if (fstat(src.fd, &now) != 0 || !same(now)) return true;
    return stat(src.open_path, &now) != 0 || !same(now);
}

int run(int argc, char** argv) {
    // The locale only decides the encoding of the Japanese lines; nothing else depends on it.
    utf8_console = console_is_utf8();

    // The conventions of this platform, beside the command's own help switches.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_usage();
        con.flush();
        return kExitSuccess;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        dsp_logo();
        con.flush();
        return kExitSuccess;
    }
    if (get_singleOption(argc, argv)) {
        con.flush();
        return kExitFailure;
    }
    for (int i = 1; i < argc && i <= 2; i++) {
        std::size_t len = std::strlen(argv[i]);
        if (len > kArgMax) {
            print_err("morvel: file name too long (%zu bytes; at most %zu)\n", len, kArgMax);
            return kExitFailure;
        }
    }

    build_path(argv[1], ".src", src.open_path, sizeof src.open_path);
    set_shown(src);
    src.fd = open(src.open_path, O_RDONLY | O_CLOEXEC);
    if (src.fd < 0) {
        open_failed(src.shown, kSourceOpenFailed);
        return kExitFailure;
    }
    struct stat src_st;
    if (fstat(src.fd, &src_st) != 0) return fail("read", src, errno);
    if (S_ISDIR(src_st.st_mode)) return fail("read", src, EISDIR);

    // A device or FIFO keeps its name (/dev/null stays /dev/null), and so does standard output
    // under another name (/dev/stdout redirected to a file), to be refused below.
    if (argc >= 3 && (is_device_or_fifo(argv[2]) || is_standard_output(argv[2]))) {
        std::strcpy(dst.open_path, argv[2]);
    } else if (argc >= 3) {
        build_path(argv[2], ".tad", dst.open_path, sizeof dst.open_path);
    } else {
        derive_output_path(argv[1], dst.open_path, sizeof dst.open_path);
    }
    set_shown(dst);
    struct stat dst_st;
    if (stat(dst.open_path, &dst_st) == 0 && dst_st.st_dev == src_st.st_dev &&
        dst_st.st_ino == src_st.st_ino) {
        print_err("file:%s\n", dst.shown);
        print_err("morvel: the output is the source file itself; give another output name\n");
        return kExitFailure;
    }
    if (is_standard_output(dst.open_path)) {
        print_err("file:%s\n", dst.shown);
        print_err("morvel: the output is standard output, where the console text goes\n");
        return kExitFailure;
    }
    if (!output.open(dst.open_path)) {
        open_failed(dst.shown, kOutputOpenFailed);
        return kExitFailure;
    }

    dsp_logo();
    print_hr();
    RunResult r = assemble_files(src_st);

    if (r.read_error != 0) return fail("read", src, r.read_error);
    if (r.write_error != 0) return fail("write", dst, r.write_error);
    if (changed_while_read(src_st)) {
        print_err("morvel: %s changed while it was read\n", src.shown);
        close(src.fd);
        src.fd = -1;
        output.abandon();
        return kExitFailure;
    }
    std::int64_t file_max1 = file_size(src.fd);
    std::int64_t file_max2 = file_size(output.fd());
    close(src.fd);
    src.fd = -1;
    if (!output.commit()) return fail("write", dst, errno);

    if (r.err_cnt != 0) print_hr();
    put_format(con, " src: %20s ,size=%8lld bytes\n", src.shown, static_cast<long long>(file_max1));
    put_format(con, " dst: %20s ,size=%8lld bytes\n", dst.shown, static_cast<long long>(file_max2));
    if (r.err_cnt != 0) {
        put_format(con, " err : %lld counts correct errors\n", static_cast<long long>(r.err_cnt));
    } else {
        put_format(con, " assemble success ! \n");
    }
    return r.err_cnt != 0 ? kExitSourceErrors : kExitSuccess;
}

} // namespace

int main(int argc, char** argv) {
    // First, before anything opens a file that could become descriptor 0, 1 or 2. A stopping
    // signal removes the temporary output; a file-size limit becomes a write error (EFBIG), and
    // a console pipe closed by its reader a console error (EPIPE), so that the run takes its own
    // failure path instead of being killed halfway.
    const sys::Startup started = sys::start_command("morvel", sys::ClosedPipe::write_error);
    if (!started.ok) return kExitFailure;
    stdout_was_closed = started.stdout_closed;
    return check_console(run(argc, argv));
}
