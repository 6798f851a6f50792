#include "tools/taddump/archive_mode.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "html/site.h"
#include "src/segsym.h"
#include "tad/views.h"
#include "tools/taddump/guards.h"
#include "unpack/archive_unpack.h"

namespace morvel::taddump {

namespace {

enum { kOk = 0, kFailure = 1, kMalformed = 2 };

// Reads one archive; a message and the status when it cannot be read (hint: what to add to
// the message of a damaged one).
int read_one(const char* path, const Carrier& c, tad::Archive& archive, std::string& error,
             const char* hint = "") {
    if (tad::read_archive(c.body.data(), c.body.size(), archive, error)) return kOk;
    std::fprintf(stderr, "taddump: %s: packed archive at offset 0x%08llx: %s%s\n", path,
                 static_cast<unsigned long long>(c.offset), error.c_str(),
                 archive.refused ? "" : hint);
    return archive.refused ? kFailure : kMalformed;
}

// What a damaged archive still holds, and on standard error what was lost; false when not even
// that can be read.
bool salvage(const char* path, const Carrier& c, tad::Archive& archive) {
    tad::SalvageReport report;
    std::string error;
    const bool read = tad::salvage_archive(c.body.data(), c.body.size(), archive, report, error);
    const unsigned long long at = c.offset;
    if (!read) {
        std::fprintf(stderr,
                     "taddump: %s: packed archive at offset 0x%08llx: nothing salvaged: %s\n", path,
                     at, error.c_str());
        return false;
    }
    for (const std::string& line : report.lost)
        std::fprintf(stderr, "taddump: %s: packed archive at offset 0x%08llx: lost: %s\n", path, at,
                     line.c_str());
    if (!report.crc_matches)
        std::fprintf(stderr,
                     "taddump: %s: packed archive at offset 0x%08llx: the CRC does not match: "
                     "what was read is unverified\n",
                     path, at);
    return true;
}

// The problems of the archive's TAD records, on standard error.
int report_records(const char* path, const tad::Archive& archive) {
    StringOutput lines;
    Writer w(lines);
    const int problems = tad::check_archive_records(archive, w);
    w.flush();
    std::size_t start = 0;
    while (start < lines.bytes.size()) {
        const std::size_t end = lines.bytes.find('\n', start);
        std::fprintf(stderr, "taddump: %s: %s\n", path,
                     lines.bytes.substr(start, end - start).c_str());
        start = end + 1;
    }
    return problems != 0 ? kMalformed : kOk;
}

// The object --object names: by its index (digits) or by its name; null with a message when the
// archive has none such.
const tad::ArchiveObject* find_object(const char* path, const tad::Archive& archive,
                                      const std::string& wanted) {
    const bool digits =
        !wanted.empty() && wanted.find_first_not_of("0123456789") == std::string::npos;
    for (const tad::ArchiveObject& o : archive.objects) {
        if (digits ? wanted.size() <= 5 && std::stoul(wanted) == o.index
                   : tad::name_utf8(o.name) == wanted)
            return &o;
    }
    std::fprintf(stderr, "taddump: %s: the archive has no object %s (%zu objects)\n", path,
                 wanted.c_str(), archive.objects.size());
    return nullptr;
}

// The archive written out, with its web pages for --html; the pages' codes with no Unicode form
// are counted in unmapped, and the problems of its TAD records reported as for --text.
int unpack(const char* path, const std::vector<Carrier>& found, const UnpackRequest& request,
           const dump::Options& options, std::uint64_t& unmapped) {
    if (found.size() != 1) {
        std::fprintf(stderr, "taddump: %s: %s\n", path,
                     found.empty() ? "no packed archive to unpack"
                                   : "more than one packed archive; --unpack writes one");
        return kFailure;
    }
    if (request.force && input_inside(path, request.dir)) {
        if (std::strcmp(path, "-") == 0) {
            std::fprintf(stderr,
                         "taddump: cannot replace %s: the file read on standard input is inside "
                         "it\n",
                         request.dir);
        } else {
            std::fprintf(stderr, "taddump: cannot replace %s: the input %s is inside it\n",
                         request.dir, path);
        }
        return kFailure;
    }
    tad::Archive archive;
    std::string error;
    const int status =
        read_one(path, found[0], archive, error,
                 request.salvage ? "" : " (--salvage writes what can still be read of it)");
    if (status == kFailure) return status;
    if (status != kOk && (!request.salvage || !salvage(path, found[0], archive))) return status;
    const tad::ArchiveObject* only = nullptr;
    if (request.object != nullptr && (only = find_object(path, archive, request.object)) == nullptr)
        return kFailure;
    const bool written = request.html ? html::write_site(archive, request.dir, request.force,
                                                         options.charset, unmapped, error)
                         : only != nullptr
                             ? tad::unpack_object(archive, *only, request.dir, request.force, error)
                             : tad::unpack_archive(archive, request.dir, request.force, error);
    if (!written) {
        std::fprintf(stderr, "taddump: %s\n", error.c_str());
        return kFailure;
    }
    return request.html ? report_records(path, archive) : status;
}

int worst(int a, int b) {
    return a == kFailure || b == kFailure ? kFailure : a > b ? a : b;
}

} // namespace

int archive_views(View view, const char* path, const std::vector<Carrier>& found,
                  const dump::Options& options, bool at_line_start, Writer& out,
                  const UnpackRequest& request, std::uint64_t& unmapped) {
    if (view == View::unpack) return unpack(path, found, request, options, unmapped);
    if (view == View::source) return kOk; // the source of the stream holds the archive whole
    if (view == View::html) return kOk;   // the page of the stream holds its own text
    int status = kOk;
    for (const Carrier& f : found) {
        tad::Archive archive;
        std::string error;
        const int read = read_one(path, f, archive, error);
        status = worst(status, read);
        if (view == View::list) {
            put_format(out, "\n%08llx  ", static_cast<unsigned long long>(f.offset));
            if (read != kOk) {
                put_format(out, "packed archive, not read: %s\n", error.c_str());
                if (read == kFailure || !salvage(path, f, archive)) continue;
                put_format(out, "what was read before the damage:\n");
            }
            tad::list_archive(archive, options.utf8, out);
        } else if (read == kOk || (read == kMalformed && salvage(path, f, archive))) {
            at_line_start = tad::text_archive(archive, at_line_start, out, options, &unmapped);
        }
        if (read == kOk) status = worst(status, report_records(path, archive));
    }
    return status;
}

} // namespace morvel::taddump
