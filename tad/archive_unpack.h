// Writing a packed archive out as a folder: one folder per object, a file per record and an
// index of everything the listing shows, built under a temporary name and renamed when whole.
#pragma once

#include <string>

#include "tad/archive.h"

namespace morvel::tad {

// The index of the archive as JSON text: name, time, and per object its index, name, type,
// times, records and links.
std::string archive_index(const Archive& archive);

// Writes the archive into a new folder dir (replacing an existing one when force is given,
// and only once the new one is complete). false with a message in error naming what could not
// be written.
bool unpack_archive(const Archive& archive, const char* dir, bool force, std::string& error);

} // namespace morvel::tad
