// What taddump does with the packed archives a file holds, after its own view of the stream:
// their listing, their text, or writing one out as a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/writer.h"
#include "tad/views.h"

namespace morvel::taddump {

enum class View { list, text, source, html, unpack };

struct UnpackRequest {
    const char* dir = nullptr;    // --unpack DIR
    bool force = false;           // --force: an existing DIR is replaced
    bool html = false;            // --html too: the folder gets the objects' web pages
    const char* object = nullptr; // --object N: that object alone, by its index or its name
    bool salvage = false;         // --salvage: what a damaged archive still holds
};

// The body of a TS_DFUSEN segment that carries a packed archive, as the walk of the stream
// handed it over, and the segment's offset.
struct Carrier {
    std::uint64_t offset = 0;
    std::vector<unsigned char> body;
};

// Adds to out what the view asks of the archives found in the stream, after the stream's own
// view: their listing, their text (at_line_start: the stream's text ended a line), or writing
// the one archive out. Codes of the records' text with no Unicode form are added to unmapped.
// Messages go to standard error, naming path. Returns the exit status of this part: 0, 2 for a
// damaged archive, 1 for one refused for its size or one that cannot be unpacked as asked.
int archive_views(View view, const char* path, const std::vector<Carrier>& carriers,
                  const dump::Options& options, bool at_line_start, Writer& out,
                  const UnpackRequest& unpack, std::uint64_t& unmapped);

} // namespace morvel::taddump
