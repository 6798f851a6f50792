// Writing a packed archive out as a folder: one folder per object, a file per record and an
// index of everything the listing shows, built under a temporary name and renamed when whole.
#pragma once

#include <string>
#include <string_view>

#include "archive/archive.h"

namespace morvel::sys {
class SafeDir;
}

namespace morvel::tad {

// The index of the archive as JSON text: name, time, and per object its index, name, type,
// times, records and links.
std::string archive_index(const Archive& archive);

// Writes the archive into a new folder dir (replacing an existing one when force is given,
// and only once the new one is complete). false with a message in error naming what could not
// be written.
bool unpack_archive(const Archive& archive, const char* dir, bool force, std::string& error);

// The steps of unpack_archive, for a caller that adds files of its own to the folder: the new
// folder under its temporary name, the objects' folders with their records and index.json,
// further files, and the rename onto dir. Each is false with a message in error naming what
// could not be done; dir, the final folder, is the name the messages give.
bool unpack_create(sys::SafeDir& out, const char* dir, bool force, std::string& error);
bool unpack_records(const Archive& archive, sys::SafeDir& out, const char* dir, std::string& error);
bool unpack_file(sys::SafeDir& out, const char* dir, const std::string& relative,
                 std::string_view bytes, std::string& error);
bool unpack_commit(sys::SafeDir& out, const char* dir, std::string& error);

} // namespace morvel::tad
