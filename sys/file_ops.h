// The system calls through which the commands read their sources and write and finish their
// files. The unit tests replace them to make a read, a write, a close or a rename fail (or a read
// come short) where the machine cannot.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace morvel::sys {

struct FileOps {
    ssize_t (*read)(int fd, void* p, std::size_t n);
    ssize_t (*write)(int fd, const void* p, std::size_t n);
    int (*close)(int fd);
    int (*renameat2)(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
};

// The calls in use: ::read, ::write, ::close and ::renameat2 unless a test has put others in.
extern FileOps file_ops;

// Puts the system's own calls back.
void reset_file_ops();

} // namespace morvel::sys
