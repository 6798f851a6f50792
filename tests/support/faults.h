// Failures of read, write, close and rename made on purpose through the safe writers' seam
// (sys/file_ops.h), for the unit tests of sys/, and what a folder holds.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "sys/file_ops.h"

// While it lives, writes fail with write_error once `write_budget` bytes have gone through
// (the write that crosses the budget puts what fits and the next one fails), and close or
// rename fail with the error given (0: they work). Reads fail likewise with read_error once
// `read_budget` bytes have been read.
struct Faults {
    Faults();
    ~Faults();
    Faults(const Faults&) = delete;
    Faults& operator=(const Faults&) = delete;

    static inline long read_budget = -1; // -1: no limit
    static inline int read_error = EIO;
    static inline long write_budget = -1; // -1: no limit
    static inline int write_error = ENOSPC;
    static inline int close_error = 0;
    static inline int rename_error = 0;
    // Renames with these flags fail with EINVAL, as on a file system that lacks them.
    static inline unsigned unsupported_rename_flags = 0;
};

// The names in a folder, sorted, "." and ".." left out.
std::vector<std::string> entries(const std::string& dir);
// The names in a folder that begin with a dot.
std::vector<std::string> hidden_entries(const std::string& dir);
