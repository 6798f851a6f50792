/*
 * Reads whole files in binary mode, so that line ends and other bytes arrive unchanged. Repository
 * paths are built on MORVEL_SOURCE_DIR, a macro the build has to define as a string.
 */
#include "tests/support/fixture.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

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
