#include "tests/support/faults.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>

namespace {

ssize_t faulty_read(int fd, void* p, std::size_t n) {
    if (Faults::read_budget < 0) return ::read(fd, p, n);
    if (Faults::read_budget == 0) {
        errno = Faults::read_error;
        return -1;
    }
    std::size_t k = std::min(n, static_cast<std::size_t>(Faults::read_budget));
    ssize_t got = ::read(fd, p, k);
    // Only bytes really moved are charged, so a failed read or the end of the file leaves the
    // budget alone.
    if (got > 0) Faults::read_budget -= got;
    return got;
}

ssize_t faulty_write(int fd, const void* p, std::size_t n) {
    if (Faults::write_budget < 0) return ::write(fd, p, n);
    if (Faults::write_budget == 0) {
        errno = Faults::write_error;
        return -1;
    }
    // With a budget of 5, a write of 8 bytes puts at most 5; once the budget is down to 0, the
    // next call fails.
    std::size_t k = std::min(n, static_cast<std::size_t>(Faults::write_budget));
    ssize_t put = ::write(fd, p, k);
    if (put > 0) Faults::write_budget -= put;
    return put;
}

int faulty_close(int fd) {
    ::close(fd); // the descriptor is gone either way, as with the system's close
    if (Faults::close_error == 0) return 0;
    errno = Faults::close_error;
    return -1;
}

int faulty_rename(int a, const char* from, int b, const char* to, unsigned flags) {
    if (Faults::rename_error != 0) {
        errno = Faults::rename_error;
        return -1;
    }
    // Refused before the system is asked, so both names stay as they were.
    if ((flags & Faults::unsupported_rename_flags) != 0) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(a, from, b, to, flags);
}

} // namespace

Faults::Faults() {
    // The settings are static and outlive the object, so values left by an earlier test must be
    // cleared here.
    read_budget = -1;
    read_error = EIO;
    write_budget = -1;
    write_error = ENOSPC;
    close_error = rename_error = 0;
    unsupported_rename_flags = 0;
    morvel::sys::file_ops = {faulty_read, faulty_write, faulty_close, faulty_rename};
}

Faults::~Faults() {
    morvel::sys::reset_file_ops();
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, not an error.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    // readdir promises no order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> hidden_entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const std::string& n : entries(dir))
        if (n[0] == '.') names.push_back(n);
    return names;
}
