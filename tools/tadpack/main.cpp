// tadpack: packs a folder as taddump --unpack writes it into a BTRON packed archive.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "pack/archive_pack.h"
#include "src/version.h"
#include "sys/startup.h"

using namespace morvel;

namespace {

enum ExitStatus { kExitSuccess = 0, kExitFailure = 1 };

const char* const kUsage =
    "usage: tadpack [--store] [--force] DIR ARCHIVE\n"
    "  DIR          a folder as taddump --unpack writes it: index.json and the\n"
    "               objects' folders of records\n"
    "  ARCHIVE      the packed archive to write (.bpk)\n"
    "  --store      store the stream uncompressed (the default compresses it\n"
    "               with -lh5-)\n"
    "  --force      replace ARCHIVE when it exists\n"
    "  --help, -h   print this text\n"
    "  --version    print the version\n"
    "Exit status: 0 when the archive is written; 1 when DIR cannot be packed\n"
    "(nothing is written then), ARCHIVE cannot be written, or the command line\n"
    "is wrong.\n";

// For mistakes in the command line only, hence the hint at --help; failures of packing or writing
// are printed without it. Main returns its result directly.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "tadpack: %s\nTry 'tadpack --help' for more information.\n",
                 message.c_str());
    return kExitFailure;
}

} // namespace

int main(int argc, char** argv) {
    // First, before anything opens a file. A stopping signal removes an unfinished archive, and
    // a file-size limit is a write failure that removes it too.
    const sys::Startup started = sys::start_command("tadpack", sys::ClosedPipe::write_error);
    if (!started.ok) return kExitFailure;
    pack::PackOptions options;
    bool force = false;
    // Filled in the order given, DIR first and then ARCHIVE; count is both the number found and
    // the next free place.
    const char* operands[2] = {};
    int count = 0;
    bool options_end = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        // A lone "-" has size 1 and so counts as an operand, a plain name here. After "--" every
        // argument is an operand.
        if (!options_end && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                options_end = true;
            } else if (arg == "--help" || arg == "-h" || arg == "--version") {
                if (arg == "--version") {
                    std::printf("tadpack (morvel ver.%s)\n", kVersion);
                } else {
                    std::fputs(kUsage, stdout);
                }
                // The text may still be in stdio's buffer, so the status waits for the output to
                // be finished: help that could not be written ends with 1.
                return sys::finish_stdio_output("tadpack", started) == 0 ? kExitSuccess
                                                                         : kExitFailure;
            } else if (arg == "--store") {
                options.method = pack::Method::stored;
            } else if (arg == "--force") {
                force = true;
            } else {
                return usage_error("unknown option '" + arg + "'");
            }
            continue;
        }
        // Tested before the store below, so that a third operand cannot write past the array.
        if (count == 2) return usage_error("one folder and one archive are expected");
        // Keeps the pointer from argv, since arg is a copy that ends with this turn of the loop.
        operands[count++] = argv[i];
    }
    if (count != 2) return usage_error("a folder and an archive are expected");
    const char* dir = operands[0];
    const char* archive = operands[1];
    if (pack::path_inside(dir, archive)) {
        std::fprintf(stderr, "tadpack: %s: the archive would be inside the folder %s it packs\n",
                     archive, dir);
        return kExitFailure;
    }
    // The clock is read once, before packing, so that everything using options.now sees the same
    // moment.
    options.now = pack::btron_time(std::time(nullptr));
    pack::DiskFolder folder(dir);
    pack::Packed packed;
    std::string error;
    // The archive is built whole in memory before the target is touched, so a folder that cannot
    // be packed leaves an existing ARCHIVE as it was, even with --force.
    if (!pack::pack_folder(folder, dir, options, packed, error)) {
        std::fprintf(stderr, "tadpack: %s\n", error.c_str());
        return kExitFailure;
    }
    // Notes do not change the exit status, and they are shown even when the write below fails.
    for (const std::string& note : packed.notes)
        std::fprintf(stderr, "tadpack: %s\n", note.c_str());
    if (!pack::write_archive(archive, packed.file, force, error)) {
        std::fprintf(stderr, "tadpack: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitSuccess;
}
