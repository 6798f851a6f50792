#include "tools/taddump/guards.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace morvel::taddump {

bool input_is_output(int fd) {
    struct stat in {};
    struct stat out {};
    return fstat(fd, &in) == 0 && S_ISREG(in.st_mode) && fstat(1, &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

namespace {

// True when the folder dir holds, at any depth, a name of the file st describes.
bool tree_holds(const char* dir, const struct stat& st) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        struct stat entry {};
        if (lstat(it->path().c_str(), &entry) == 0 && entry.st_dev == st.st_dev &&
            entry.st_ino == st.st_ino)
            return true;
    }
    return false;
}

} // namespace

bool input_inside(const char* input, const char* dir) {
    if (std::strcmp(input, "-") == 0) {
        // Standard input has no name to compare: the folder is searched for its file.
        struct stat st {};
        return fstat(0, &st) == 0 && S_ISREG(st.st_mode) && tree_holds(dir, st);
    }
    char in_real[PATH_MAX];
    char dir_real[PATH_MAX];
    if (realpath(input, in_real) == nullptr || realpath(dir, dir_real) == nullptr) return false;
    std::string folder = dir_real;
    if (folder.back() != '/') folder += '/';
    return std::strncmp(in_real, folder.c_str(), folder.size()) == 0;
}

} // namespace morvel::taddump
