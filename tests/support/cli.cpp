/*
 * Runs a built program as a child process inside a throwaway directory and hands back its exit
 * status and all it printed. A TempDir gives the folder and the files in it; run_in forks, sets
 * the child up by its CliOptions, replaces it with the program and waits, then slurp reads the two
 * captured outputs. report builds the text that such a run is expected to print, so that a test
 * can compare the two as whole strings.
 */
#include "tests/support/cli.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/fixture.h"
#include "tests/support/privilege.h"

TempDir::TempDir() {
    char templ[] = "/tmp/morvel-test-XXXXXX";
    if (mkdtemp(templ) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = templ;
}

TempDir::~TempDir() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& name) const {
    return read_file(file(name));
}

bool TempDir::exists(const std::string& name) const {
    // Looks at the name itself and not through a link, so a dangling symbolic link counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(file(name)));
}

static std::string slurp(std::FILE* f) {
    std::string s;
    // The child wrote through a duplicate of this descriptor and so moved the shared file offset
    // to the end.
    std::rewind(f);
    char b[4096];
    std::size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
    std::fclose(f);
    return s;
}

CliResult run_in(const TempDir& dir, const std::string& program,
                 const std::vector<std::string>& args, const CliOptions& options) {
    // Files instead of pipes: the child can print more than a pipe holds without blocking while
    // the parent is still in waitpid.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    pid_t pid = fork();
    if (pid == 0) {
        // A relative program path is looked up from dir, since execv comes after this.
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        setenv("LC_ALL", options.locale, 1);
        // The limit survives execv, and holds for the captured output too, which goes to regular
        // files.
        if (options.file_size_limit > 0) {
            rlimit lim{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        if (options.unprivileged) {
            if (const char* why = become_unprivileged(); *why != '\0') {
                std::fprintf(stderr, "cannot run as an unprivileged user: %s\n", why);
                _exit(126);
            }
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    CliResult r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

std::string report(const std::string& src, long long src_size, const std::string& dst,
                   long long dst_size, const std::string& messages, long long errors) {
    const std::string hr = " *-------------------------------------------------------------\n";
    char line[8192];
    std::string s = "  Morvel ver.1.45\n" + hr + messages;
    if (errors != 0) s += hr;
    std::snprintf(line, sizeof line, " src: %20s ,size=%8lld bytes\n", src.c_str(), src_size);
    s += line;
    std::snprintf(line, sizeof line, " dst: %20s ,size=%8lld bytes\n", dst.c_str(), dst_size);
    s += line;
    if (errors != 0) {
        std::snprintf(line, sizeof line, " err : %lld counts correct errors\n", errors);
        s += line;
    } else {
        s += " assemble success ! \n";
    }
    return s;
}
