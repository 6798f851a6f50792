// Source and output paths: splitting a name into drive, directory, base name and extension,
// adding a default extension, and joining the parts again. Names are Shift_JIS text: the trail
// byte of a double-byte character is never a separator, a dot or a letter to lower-case.
#pragma once

#include <cstddef>

namespace morvel {

constexpr std::size_t kArgMax = 4095; // longest file name argument accepted
constexpr std::size_t kPathMax = kArgMax + 8;

struct PathParts {
    char drive[3];       // drive letter and colon
    char dir[kPathMax];  // directory, ending in its separator
    char file[kPathMax]; // base name
    char ext[kPathMax];  // extension with its leading dot
};

// Splits name (leading spaces skipped) into its parts.
void split_path(const char* name, PathParts& parts);
// Joins the parts into out: drive, directory (with a separator added when it lacks one), base
// name, and the extension with a dot put in front when it has none.
void join_path(const PathParts& parts, char* out, std::size_t cap);
// Builds the full path of a file argument: the extension ext is added when name has none.
void build_path(const char* name, const char* ext, char* out, std::size_t cap);
// The output path for a source without an output argument: its drive, directory and base name
// with the extension ".tad".
void derive_output_path(const char* source_name, char* out, std::size_t cap);
// Lower-cases the single-byte letters A to Z in place.
void lower_path(char* s);

} // namespace morvel
