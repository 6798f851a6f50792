// Reading the files the tests work from: any file by its path, or a file of the repository by
// its path from the repository root.
#pragma once

#include <string>

// The whole file; throws std::runtime_error naming the file and the reason when it cannot be
// read, so that a missing fixture fails the test instead of reading as empty.
std::string read_file(const std::string& path);
// The path of a repository file, from its path relative to the repository root.
std::string repo_path(const std::string& relative);
// read_file(repo_path(relative)).
std::string repo_file(const std::string& relative);
// Writes bytes as the file at path: into a temporary file beside it, renamed over path once
// complete, so that a failure never leaves a partial file under that name. False (the
// temporary removed) when the bytes cannot be written.
bool write_file_replacing(const std::string& path, const std::string& bytes);
