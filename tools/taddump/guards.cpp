#include "tools/taddump/guards.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace morvel::taddump {

bool input_is_output(int fd) {
    struct stat in {};
    struct stat out {};
    return fstat(fd, &in) == 0 && S_ISREG(in.st_mode) && fstat(1, &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool input_inside(const char* input, const char* dir) {
    if (std::strcmp(input, "-") == 0) return false;
    char in_real[PATH_MAX];
    char dir_real[PATH_MAX];
    if (realpath(input, in_real) == nullptr || realpath(dir, dir_real) == nullptr) return false;
    std::string folder = dir_real;
    if (folder.back() != '/') folder += '/';
    return std::strncmp(in_real, folder.c_str(), folder.size()) == 0;
}

} // namespace morvel::taddump
