/*
 * Writes the objects of an archive already read into memory as a new folder: one folder of record
 * files for each object, then an index.json that describes them. The steps share one SafeDir and
 * must run in order: unpack_create, then whatever writes files, then unpack_commit, which gives
 * the folder its final name. Each step returns false with a message in error, and the sequence
 * must stop there so that an incomplete folder is not committed. unpack_archive and unpack_object
 * run it whole; the separate steps leave room for more files before the commit.
 */
#include "unpack/archive_unpack.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "sys/fd_stream.h"
#include "unpack/base64.h"
#include "unpack/safe_dir.h"

namespace morvel::tad {

namespace {

using Json = nlohmann::ordered_json;

// The codes of a name field (its trailing zeros dropped) where its UTF-8 form does not give
// them back.
void add_codes(Json& j, const char* key, const TronName& field) {
    // The key is left out when the UTF-8 name is enough, so its presence tells a reader to use the
    // codes instead.
    if (name_is_exact(field)) return;
    // Only zeros at the end go: 5, 0, 7, 0, 0 keeps 5, 0, 7, and a field of zeros alone gives no
    // codes.
    std::size_t n = field.size();
    while (n > 0 && field[n - 1] == 0) n--;
    j[key] = Json(TronName(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(n)));
}

// With alone set, this is the one object being written, so links to others are still listed but
// marked as missing.
Json object_index(const Archive& a, const ArchiveObject& o, bool alone) {
    Json records = Json::array();
    for (const ArchiveRecord& r : o.records) {
        records.push_back({{"index", r.index},
                           {"type", r.type},
                           {"subtype", r.subtype},
                           {"size", r.size},
                           {"file", record_file(o, r)}});
        if (a.unverified) records.back()["unverified"] = true;
    }
    Json links = Json::array();
    for (const ArchiveLink& link : o.links) {
        // The target serves directly as an index into the objects, so it must be below their
        // number by the time an archive gets here.
        Json j = {{"target", link.target},
                  {"name", name_utf8(a.objects[link.target].name)},
                  {"linkName", name_utf8(link.name)}};
        add_codes(j, "linkNameCodes", link.name_field);
        // A link from the object to itself is not marked, as that object is written.
        if (alone && link.target != o.index) j["missing"] = true;
        links.push_back(j);
    }
    // The JSON library makes an object of a list of pairs that begin with a string, and an array
    // of other lists. Keys keep the order in which they are added.
    Json j = {{"index", o.index},          {"name", name_utf8(o.name)},
              {"type", {o.type, o.atype}}, {"times", {o.ltime, o.atime, o.mtime, o.ctime}},
              {"records", records},        {"links", links}};
    add_codes(j, "nameCodes", o.name_field);
    j["origId"] = o.original_id;
    j["compMethod"] = o.method;
    j["origSize"] = o.orig_size;
    j["compSize"] = o.comp_size;
    j["reserved"] = o.reserved;
    j["crc"] = o.crc;
    return j;
}

// A write may take fewer bytes than asked: of 10 it may take 6, and the next turn offers the other
// 4. An interrupted call is repeated, and a result of 0 counts as failure so that the loop cannot
// spin.
bool write_all(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::write(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Writes one new file of the folder; a message naming it by its final path when that fails.
bool write_file(sys::SafeDir& out, const std::string& dir, const std::string& relative,
                const unsigned char* p, std::size_t n, std::string& error) {
    const int fd = out.create_file(relative.c_str());
    bool ok = fd >= 0 && write_all(fd, p, n);
    // Saved now because closing the file may change errno.
    int err = errno;
    // The file is closed whether or not the write worked. A failed close counts as a failed write,
    // but an earlier error keeps its place in the message.
    if (fd >= 0 && !out.close_file(fd) && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) error = "cannot write " + dir + "/" + relative + ": " + std::strerror(err);
    return ok;
}

} // namespace

// The objects are matched with only by address, so it must point into archive.objects; a copy
// would leave the list empty.
std::string archive_index(const Archive& archive, const ArchiveObject* only) {
    Json objects = Json::array();
    for (const ArchiveObject& o : archive.objects)
        if (only == nullptr || &o == only)
            objects.push_back(object_index(archive, o, only != nullptr));
    const ArchiveCarrier& c = archive.carrier;
    const ArchiveHeader& h = archive.header;
    Json index = {{"format", {{"name", kIndexFormat}, {"version", kIndexVersion}}},
                  {"name", name_utf8(archive.name())},
                  {"time", archive.time()}};
    add_codes(index, "nameCodes", c.name_field);
    index["header"] = {{"bytes", {h.byte0, h.byte1}},
                       {"version", h.version},
                       {"fileSize", h.file_size},
                       {"compMethod", h.method}};
    index["carrier"] = {{"view", c.view},
                        {"chsz", c.chsz},
                        {"colors", {c.frcol, c.chcol, c.tbcol}},
                        {"pict", c.pict}};
    // Raw bytes need not be valid UTF-8, which a JSON string must be, hence base64.
    index["rootExtension"] = base64_encode(std::string_view(
        reinterpret_cast<const char*>(archive.root_extension()), archive.root_extension_size()));
    index["objects"] = objects;
    // With the replace handler, invalid UTF-8 in a name becomes a replacement character; the
    // default handler would throw.
    return index.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool unpack_create(sys::SafeDir& out, const char* dir, bool force, std::string& error) {
    if (out.create(dir, force)) return true;
    error = std::string("cannot create ") + dir + ": " +
            (errno == EEXIST ? "it exists (--force replaces it)" : std::strerror(errno));
    return false;
}

bool unpack_records(const Archive& archive, sys::SafeDir& out, const char* dir, std::string& error,
                    const ArchiveObject* only) {
    for (const ArchiveObject& o : archive.objects) {
        if (only != nullptr && &o != only) continue;
        const std::string folder = object_folder(o);
        if (!out.make_dir(folder.c_str())) {
            error =
                std::string("cannot create ") + dir + "/" + folder + ": " + std::strerror(errno);
            return false;
        }
        for (const ArchiveRecord& r : o.records)
            if (!write_file(out, dir, record_file(o, r), r.bytes, r.size, error)) return false;
    }
    // Comes last, when all the files it names have been written.
    const std::string index = archive_index(archive, only);
    return unpack_file(out, dir, "index.json", index, error);
}

bool unpack_file(sys::SafeDir& out, const char* dir, const std::string& relative,
                 std::string_view bytes, std::string& error) {
    return write_file(out, dir, relative, reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), error);
}

// Lets fill produce the file piece by piece, so that its contents need not be held whole as for
// unpack_file.
bool unpack_stream(sys::SafeDir& out, const char* dir, const std::string& relative,
                   const std::function<bool(Output&)>& fill, std::string& error) {
    const int fd = out.create_file(relative.c_str());
    int err = errno;
    bool ok = fd >= 0;
    if (ok) {
        FdOutput o(fd);
        ok = fill(o);
        // If fill fails without an error in the output, EIO gives the message a reason. The value
        // matters only when ok is false.
        err = o.error() != 0 ? o.error() : EIO;
    }
    if (fd >= 0 && !out.close_file(fd) && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        error = std::string("cannot write ") + dir + "/" + relative + ": " + std::strerror(err);
    return ok;
}

bool unpack_commit(sys::SafeDir& out, const char* dir, std::string& error) {
    if (out.commit()) {
        // The new folder is already in place, so remains of the old one bring a warning and not a
        // failure.
        if (!out.left_behind().empty()) {
            std::fprintf(stderr,
                         "taddump: warning: %s is replaced, but its old folder could not be "
                         "removed whole (%s); what is left of it is %s, in the same folder\n",
                         dir, std::strerror(out.left_error()), out.left_behind().c_str());
        }
        return true;
    }
    error = std::string("cannot rename the new folder to ") + dir + ": " + std::strerror(errno);
    return false;
}

// The && chain stops at the first failure, so the commit is reached only after every file and the
// index are written.
bool unpack_archive(const Archive& archive, const char* dir, bool force, std::string& error) {
    sys::SafeDir out;
    return unpack_create(out, dir, force, error) && unpack_records(archive, out, dir, error) &&
           unpack_commit(out, dir, error);
}

} // namespace morvel::tad

namespace morvel::tad {

// The object must be an element of archive.objects itself, as unpack_records compares addresses.
bool unpack_object(const Archive& archive, const ArchiveObject& object, const char* dir, bool force,
                   std::string& error) {
    sys::SafeDir out;
    return unpack_create(out, dir, force, error) &&
           unpack_records(archive, out, dir, error, &object) && unpack_commit(out, dir, error);
}

} // namespace morvel::tad
