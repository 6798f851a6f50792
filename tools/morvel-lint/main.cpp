// morvel-lint: finds the mistakes morvel accepts in silence, repairs what has one right answer,
// and lists what each line of a source wrote.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lint/codes.h"
#include "lint/diff.h"
#include "lint/engine.h"
#include "lint/fix.h"
#include "lint/printer.h"
#include "lint/report.h"
#if MORVEL_LINT_JSON
#include "lint/report_json.h"
#endif
#include "src/stream.h"
#include "src/version.h"
#include "src/writer.h"
#include "sys/console.h"
#include "sys/fd_stream.h"
#include "sys/read_ahead.h"
#include "sys/safe_file.h"
#include "sys/startup.h"

using namespace morvel;
using namespace morvel::lint;

namespace {

enum ExitStatus { kExitClean = 0, kExitFailure = 1, kExitFindings = 2 };

const char* const kUsage =
    "usage: morvel-lint [--fix | --diff] [--listing] [--rule=NAME,...] [--no-rule=NAME,...] "
    "FILE...\n"
    "  (no option)      report the findings: FILE:LINE:COL: SEVERITY: MESSAGE [RULE CODE]\n"
    "  --fix            repair what has one right answer, report what remains\n"
    "  --diff           print those repairs as a unified diff and change nothing (the\n"
    "                   findings that remain go to standard error)\n"
    "  --listing        list each line with its output offset and the bytes it wrote\n"
    "  --format=FORM    gcc (the default), json (an array of findings) or sarif (SARIF 2.1.0)\n"
    "  --columns=UNIT   bytes (the default), display (a double-byte character two) or chars\n"
    "  --rule=NAME,...  report and repair only these rules or codes (ML204); --no-rule=NAME,...\n"
    "                   leaves them out\n"
    "  --list-rules     print each code with its rule and what it finds\n"
    "  --help           print this text\n"
    "  --version        print the version\n"
    "FILE - reads standard input (not with --fix). Rules: encoding, column, tab, keyword,\n"
    "long-line, text, structure, length, reader, value, preset, mnemonic, suppression,\n"
    "document.\n"
    "Exit status: 0 when nothing but notes was found, 2 when an error or warning was found\n"
    "(after --fix: one that remains), 1 when a file cannot be read or written or the command\n"
    "line is wrong.\n";

enum class Format { gcc, json, sarif };

struct Settings {
    bool fix = false, diff = false, listing = false;
    Format format = Format::gcc;
    ColumnUnit columns = ColumnUnit::bytes;
    RuleSet rules = RuleSet::all();
    std::vector<const char*> files;
};

// Each code with its rule and what it finds, in the order of the codes.
void list_rules() {
    for (const CodeInfo& c : kCodes) {
        char code[8];
        code_text(c.code, code);
        std::printf("%s  %-10s %s\n", code, rule_name(c.rule), c.what);
    }
}

bool parse_rules(std::string_view list, bool keep, RuleSet& rules, bool& first_keep) {
    if (keep && first_keep) {
        rules = RuleSet::none();
        first_keep = false;
    }
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        Rule r;
        Code c;
        if (rule_from_name(name, &r)) {
            if (keep) {
                rules.add(r);
            } else {
                rules.remove(r);
            }
        } else if (code_from_text(name, &c)) {
            if (keep) {
                rules.add(c);
            } else {
                rules.remove(c);
            }
        } else {
            std::fprintf(stderr, "morvel-lint: unknown rule or code '%.*s'\n%s",
                         static_cast<int>(name.size()), name.data(), kUsage);
            return false;
        }
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return true;
}

// 0 to go on, or the exit status to end with at once.
int parse(int argc, char** argv, Settings& s) {
    bool options_done = false, first_keep = true;
    std::vector<std::string_view> drops;
    for (int i = 1; i < argc; i++) {
        const std::string_view arg = argv[i];
        if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
            s.files.push_back(argv[i]);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (arg == "--list-rules") {
            list_rules();
            return -1;
        } else if (arg == "--version") {
            std::printf("morvel-lint (morvel ver.%s)\n", kVersion);
            return -1;
        } else if (arg == "--fix") {
            s.fix = true;
        } else if (arg == "--diff") {
            s.diff = true;
        } else if (arg == "--listing") {
            s.listing = true;
        } else if (arg.rfind("--format=", 0) == 0) {
            const std::string_view f = arg.substr(9);
            if (f == "gcc") {
                s.format = Format::gcc;
            } else if (f == "json" || f == "sarif") {
                if (!MORVEL_LINT_JSON) {
                    std::fprintf(stderr,
                                 "morvel-lint: --format=%.*s is not built in: it needs "
                                 "nlohmann-json (Debian: nlohmann-json3-dev) when morvel-lint "
                                 "is built\n",
                                 static_cast<int>(f.size()), f.data());
                    return kExitFailure;
                }
                s.format = f == "json" ? Format::json : Format::sarif;
            } else {
                std::fprintf(stderr, "morvel-lint: unknown format '%.*s' (gcc, json or sarif)\n%s",
                             static_cast<int>(f.size()), f.data(), kUsage);
                return kExitFailure;
            }
        } else if (arg.rfind("--columns=", 0) == 0) {
            const std::string_view c = arg.substr(10);
            if (c == "bytes") {
                s.columns = ColumnUnit::bytes;
            } else if (c == "display") {
                s.columns = ColumnUnit::display;
            } else if (c == "chars") {
                s.columns = ColumnUnit::chars;
            } else {
                std::fprintf(
                    stderr, "morvel-lint: unknown column unit '%.*s' (bytes, display or chars)\n%s",
                    static_cast<int>(c.size()), c.data(), kUsage);
                return kExitFailure;
            }
        } else if (arg.rfind("--rule=", 0) == 0) {
            if (!parse_rules(arg.substr(7), true, s.rules, first_keep)) return kExitFailure;
        } else if (arg.rfind("--no-rule=", 0) == 0) {
            drops.push_back(arg.substr(10)); // applied after the --rule lists
        } else {
            std::fprintf(stderr, "morvel-lint: unknown option %s\n%s", argv[i], kUsage);
            return kExitFailure;
        }
    }
    for (std::string_view d : drops) {
        bool unused = false;
        if (!parse_rules(d, false, s.rules, unused)) return kExitFailure;
    }
    const char* wrong = nullptr;
    if (s.fix && s.diff) wrong = "--fix and --diff exclude each other";
    if (s.diff && s.listing) wrong = "--listing cannot be combined with --diff";
    if (s.format != Format::gcc && (s.fix || s.diff || s.listing))
        wrong = "--format=json and --format=sarif report findings only: not with --fix, --diff "
                "or --listing";
    if (s.files.empty()) wrong = "no file given";
    for (const char* f : s.files) {
        if (s.fix && std::strcmp(f, "-") == 0)
            wrong = "--fix cannot rewrite standard input (use --diff)";
    }
    if (wrong != nullptr) {
        std::fprintf(stderr, "morvel-lint: %s\n%s", wrong, kUsage);
        return kExitFailure;
    }
    return 0;
}

int open_input(const char* name) {
    if (std::strcmp(name, "-") == 0) return 0;
    return open(name, O_RDONLY | O_CLOEXEC);
}

bool write_all(int fd, const std::string& bytes) {
    FdOutput out(fd);
    if (out.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return true;
    errno = out.error();
    return false;
}

void cannot(const char* doing, const char* name, int err) {
    std::fprintf(stderr, "morvel-lint: cannot %s %s: %s\n", doing, name,
                 std::strerror(err > 0 ? err : EIO));
}

int status_of(const Summary& s) {
    return s.errors + s.warnings > 0 ? kExitFindings : kExitClean;
}

class Run {
  public:
    Run(const Settings& s, bool utf8, bool stdout_closed)
        : settings_(s), utf8_(utf8), stdout_closed_(stdout_closed), out_(stdout_), err_(stderr_) {
#if MORVEL_LINT_JSON
        if (s.format == Format::json) json_ = std::make_unique<JsonReport>(out_, s.columns);
        if (s.format == Format::sarif) sarif_ = std::make_unique<SarifReport>(out_, kVersion);
#endif
    }
    int file(const char* name);
    // Flushes both streams; the errno-style reason when standard output could not be written
    // (or was closed when the command started and something was meant for it), else 0.
    int flush() {
        out_.flush();
        err_.flush();
        if (out_.error() != 0) return out_.error();
        return stdout_closed_ && out_.written() > 0 ? EBADF : 0;
    }

    // Ends the JSON array or writes the SARIF log.
    void finish_report() {
#if MORVEL_LINT_JSON
        if (json_) json_->close();
        if (sarif_) sarif_->close();
#endif
    }

  private:
    Options options(Writer* listing) const {
        Options o;
        o.rules = settings_.rules;
        // JSON and SARIF are UTF-8 whatever the console.
        o.utf8_console = utf8_ || settings_.format != Format::gcc;
        o.listing = listing;
        return o;
    }
    int lint_stream(const char* name);
    int lint_with_fixes(const char* name);
    int repair(const char* name);

    const Settings& settings_;
    bool utf8_;
    bool stdout_closed_;
    StdOutput stdout_;
    FdOutput stderr_{2};
    Writer out_;
    Writer err_;
#if MORVEL_LINT_JSON
    std::unique_ptr<JsonReport> json_;
    std::unique_ptr<SarifReport> sarif_;
#endif
};

int Run::lint_stream(const char* name) {
    const int fd = open_input(name);
    if (fd < 0) {
        cannot("read", name, errno);
        return kExitFailure;
    }
    // A report appended to the file it reads would be read again, and again: refused, as cat
    // refuses it.
    struct stat in_st {};
    struct stat out_st {};
    if (fstat(fd, &in_st) == 0 && S_ISREG(in_st.st_mode) && fstat(1, &out_st) == 0 &&
        in_st.st_dev == out_st.st_dev && in_st.st_ino == out_st.st_ino) {
        std::fprintf(stderr, "morvel-lint: %s: input file is output file\n", name);
        if (fd != 0) close(fd);
        return kExitFailure;
    }
    FdInput fd_in(fd);
    Input* in = &fd_in;
    // A large regular file is read ahead by a helper thread, as morvel reads it, so that the
    // system's reading overlaps the linting, and a regular standard output is written behind it;
    // standard input and other files are read in place.
    std::unique_ptr<sys::ReadAheadInput> ahead;
    if (fd != 0 && sys::ReadAheadInput::worth_it(in_st)) {
        ahead = std::make_unique<sys::ReadAheadInput>(fd);
        if (ahead->start()) in = ahead.get();
        stdout_.write_behind();
    }
    Printer printer(out_, name, settings_.columns);
    Sink* sink = &printer;
    if (settings_.listing && settings_.files.size() > 1) put_format(out_, "%s:\n", name);
    const Summary s = morvel::lint::lint(*in, options(settings_.listing ? &out_ : nullptr), *sink);
    ahead.reset(); // stops its thread
    stdout_.write_in_place();
    if (fd != 0) close(fd);
    if (s.read_error != 0) {
        out_.flush();
        cannot("read", name, s.read_error);
        return kExitFailure;
    }
    return status_of(s);
}

// The source --fix and --diff work on, read whole. --fix takes a regular file only (a FIFO or a
// device could not be replaced by its repair), opened without waiting for a writer, and keeps
// what fstat said of it when it was opened, so that a change made meanwhile can be seen.
bool read_source(const char* name, bool fix, std::string& bytes, struct stat& st) {
    int fd = 0;
    if (std::strcmp(name, "-") != 0) {
        fd = open(name, O_RDONLY | O_CLOEXEC | (fix ? O_NONBLOCK : 0));
        if (fd < 0) {
            cannot("read", name, errno);
            return false;
        }
    }
    if (fstat(fd, &st) != 0) {
        cannot("read", name, errno);
        if (fd != 0) close(fd);
        return false;
    }
    if (fix && !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "morvel-lint: cannot fix %s: %s\n", name,
                     S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
        close(fd);
        return false;
    }
    if (fix) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FdInput in(fd);
    unsigned char chunk[64 * 1024];
    long got;
    while ((got = in.read(chunk, sizeof chunk)) > 0)
        bytes.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(got));
    if (fd != 0) close(fd);
    if (got != 0) cannot("read", name, in.error());
    return got == 0;
}

// The repaired text put in place of the source: through a temporary file beside it only, never
// over the source itself, and only when the source is still as it was read.
bool replace_source(const char* name, const std::string& text, const struct stat& read_st) {
    sys::SafeFile file;
    if (!file.open(name, sys::SafeFile::InPlace::refused)) {
        if (file.no_temporary()) {
            std::fprintf(stderr,
                         "morvel-lint: cannot write %s: no room for a temporary file beside it "
                         "(%s); %s is unchanged\n",
                         name, std::strerror(errno), name);
        } else if (errno == EINVAL) {
            std::fprintf(stderr, "morvel-lint: cannot fix %s: not a regular file\n", name);
        } else {
            cannot("write", name, errno);
        }
        return false;
    }
    if (!write_all(file.fd(), text)) {
        const int e = errno;
        file.abandon();
        cannot("write", name, e);
        return false;
    }
    if (!file.commit(&read_st)) {
        if (file.changed()) {
            std::fprintf(stderr,
                         "morvel-lint: cannot write %s: it changed while it was repaired; %s is "
                         "left as it is now\n",
                         name, name);
        } else {
            cannot("write", name, errno);
        }
        return false;
    }
    return true;
}

// JSON and SARIF: the findings with the repairs of --fix as byte ranges of the file, which is
// read whole for them, as --fix reads it.
int Run::lint_with_fixes(const char* name) {
#if !MORVEL_LINT_JSON
    (void)name;
    return kExitFailure; // the command line refuses these forms
#else
    std::string original;
    struct stat read_st {};
    if (!read_source(name, false, original, read_st)) return kExitFailure;
    const FixResult fixed = fix_source(original, utf8_, settings_.rules);
    Fixes fixes(fixed.edits);
    Sink* sink = nullptr;
    if (json_) {
        json_->file(name, &fixes);
        sink = json_.get();
    } else {
        sarif_->file(name, &fixes);
        sink = sarif_.get();
    }
    MemoryInput in(original);
    Options o = options(nullptr);
    o.withheld = &fixed.withheld;
    return status_of(morvel::lint::lint(in, o, *sink));
#endif
}

int Run::repair(const char* name) {
    std::string original;
    struct stat read_st {};
    if (!read_source(name, !settings_.diff, original, read_st)) return kExitFailure;
    const FixResult fixed = fix_source(original, utf8_, settings_.rules);
    Writer& report = settings_.diff ? err_ : out_;
    Printer printer(report, name);
    int status = kExitClean;
    for (const Refusal& r : fixed.refused) {
        // Measured in bytes only: the file is UTF-8, not the Shift_JIS that the units count.
        const ColumnCounts at{r.at.col, r.at.col, r.at.col};
        printer.finding({r.at, Severity::warning, Rule::encoding, r.message, Code::ML002, at, at});
        status = kExitFindings;
    }
    const bool changed = fixed.text != original;
    if (settings_.diff) {
        const std::string diff = unified_diff(name, original, fixed.text);
        out_.put(diff.data(), diff.size());
    } else if (changed) {
        if (!replace_source(name, fixed.text, read_st)) return kExitFailure;
        Printer fixed_lines(out_, name);
        for (const Repair& r : fixed.applied) fixed_lines.repaired(r);
    }
    // What remains, in the repaired text.
    MemoryInput in(fixed.text);
    if (settings_.listing && settings_.files.size() > 1) put_format(out_, "%s:\n", name);
    Options o = options(settings_.listing && !settings_.diff ? &out_ : nullptr);
    o.withheld = &fixed.withheld;
    const Summary s = morvel::lint::lint(in, o, printer);
    return status == kExitFindings ? status : status_of(s);
}

int Run::file(const char* name) {
    if (settings_.fix || settings_.diff) return repair(name);
    return settings_.format == Format::gcc ? lint_stream(name) : lint_with_fixes(name);
}

} // namespace

int main(int argc, char** argv) {
    // First, before anything opens a file that could become descriptor 0, 1 or 2. A stopping
    // signal removes the temporary file of --fix; a file-size limit and a console pipe closed by
    // its reader become write errors instead of ending the run halfway.
    const sys::Startup started = sys::start_command("morvel-lint", sys::ClosedPipe::write_error);
    if (!started.ok) return kExitFailure;
    Settings settings;
    const int parsed = parse(argc, argv, settings);
    // --help, --version and --list-rules print through stdio: a failed write is a failure.
    if (parsed < 0)
        return sys::finish_stdio_output("morvel-lint", started) == 0 ? kExitClean : kExitFailure;
    if (parsed != 0) return parsed;
    Run run(settings, console_is_utf8(), started.stdout_closed);
    int status = kExitClean;
    for (const char* name : settings.files) {
        const int s = run.file(name);
        // A file that cannot be read outweighs findings.
        if (s == kExitFailure || (s == kExitFindings && status == kExitClean)) status = s;
    }
    run.finish_report();
    if (const int err = run.flush(); err != 0) {
        std::fprintf(stderr, "morvel-lint: cannot write standard output: %s\n",
                     std::strerror(err > 0 ? err : EIO));
        return kExitFailure;
    }
    return status;
}
