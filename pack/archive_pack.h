// Packing a folder as taddump --unpack writes it (index.json and a file per record) into a
// packed archive: the objects in the order of the index, their records laid out as the
// archive's stream with every offset, size, count and the CRC computed, the stream stored or
// compressed with "-lh5-", inside the TS_DFUSEN carrier of a TAD stream. The fields the index
// gives are written as given; a folder whose index lacks them (an older one, or one written by
// hand) gets the values tadpack(1) names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/folder.h"

namespace morvel::pack {

enum class Method { lh5, stored };

struct PackOptions {
    Method method = Method::lh5;
    // The archive's time when the index gives none: seconds since 1985-01-01.
    std::uint32_t now = 0;
    // The largest decompressed stream written (what taddump reads).
    std::uint32_t limit = 256u << 20;
};

struct Packed {
    std::string file;               // the archive's bytes
    std::vector<std::string> notes; // what was left out, one line each (links dropped)
};

// Packs the folder; dir is its name as the messages give it. false with a message in error
// naming the file (and, for index.json, the JSON path) and the reason.
bool pack_folder(Folder& folder, const std::string& dir, const PackOptions& options, Packed& out,
                 std::string& error);

// Whether the file path lies inside the folder dir (after links are resolved): writing it
// there would put the archive into what it packs.
bool path_inside(const char* dir, const char* path);

// Writes the bytes to path through a temporary file renamed over it when complete; an
// existing path is replaced only with force. false with a message in error.
bool write_archive(const char* path, const std::string& bytes, bool force, std::string& error);

// Seconds since 1985-01-01 of a Unix time (0 before that epoch, saturated after 2121).
std::uint32_t btron_time(std::int64_t unix_seconds);

} // namespace morvel::pack
