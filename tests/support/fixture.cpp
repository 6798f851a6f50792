/*
 * Reads whole files into strings for the tests, throwing when one cannot be read, and replaces
 * files by writing a temporary one and renaming it.
 */
#include "tests/support/fixture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return ss.str();
}

std::string repo_path(const std::string& relative) {
    return std::string(MORVEL_SOURCE_DIR) + "/" + relative;
}

std::string repo_file(const std::string& relative) {
    return read_file(repo_path(relative));
}

bool write_file_replacing(const std::string& path, const std::string& bytes) {
    // Beside the target, so that the rename stays within one file system; the process id keeps
    // concurrent test processes apart.
    const std::string temporary = path + ".tmp." + std::to_string(getpid());
    bool ok = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Closing flushes the buffer, so a full disk may show first here, before the rename.
        out.close();
        ok = !out.fail();
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}
