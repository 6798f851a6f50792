// Writing a packed archive out as a folder: one folder per object, a file per record and an
// index of everything the listing shows, built under a temporary name and renamed when whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "src/stream.h"

#include "archive/archive.h"

namespace morvel::sys {
class SafeDir;
}

namespace morvel::tad {

// What index.json says it is: its format's name and version. A version 1 index (no "format"
// key) holds only what the listing shows.
inline constexpr char kIndexFormat[] = "morvel-archive-folder";
inline constexpr int kIndexVersion = 2;

// The index of the archive as JSON text: name, time, and per object its index, name, type,
// times, records and links; then every field packing needs to write the archive again (the
// global header's and carrier's fields that are not derived, the root extension in base64, the
// objects' other header fields, each link's own name, and the codes of each name whose UTF-8
// form does not give them back).
// With only, the index of that object alone: its links to other objects are kept with
// "missing": true.
std::string archive_index(const Archive& archive, const ArchiveObject* only = nullptr);

// Writes the archive into a new folder dir (replacing an existing one when force is given,
// and only once the new one is complete). false with a message in error naming what could not
// be written.
bool unpack_archive(const Archive& archive, const char* dir, bool force, std::string& error);
// The same for one object of the archive: its folder and an index of it alone.
bool unpack_object(const Archive& archive, const ArchiveObject& object, const char* dir, bool force,
                   std::string& error);

// The steps of unpack_archive, for a caller that adds files of its own to the folder: the new
// folder under its temporary name, the objects' folders with their records and index.json,
// further files, and the rename onto dir. Each is false with a message in error naming what
// could not be done; dir, the final folder, is the name the messages give.
bool unpack_create(sys::SafeDir& out, const char* dir, bool force, std::string& error);
bool unpack_records(const Archive& archive, sys::SafeDir& out, const char* dir, std::string& error,
                    const ArchiveObject* only = nullptr);
bool unpack_file(sys::SafeDir& out, const char* dir, const std::string& relative,
                 std::string_view bytes, std::string& error);
// A file written by fill as a stream, in constant memory; fill returns false when it stops
// early (its output's error, when it has one, names why).
bool unpack_stream(sys::SafeDir& out, const char* dir, const std::string& relative,
                   const std::function<bool(Output&)>& fill, std::string& error);
bool unpack_commit(sys::SafeDir& out, const char* dir, std::string& error);

} // namespace morvel::tad
