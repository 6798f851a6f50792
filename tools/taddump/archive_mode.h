// What taddump does with the packed archives a file holds, after its own view of the stream:
// their listing, their text, or writing one out as a folder.
#pragma once

#include <cstddef>

#include "src/writer.h"

namespace morvel::taddump {

enum class View { list, text, source, unpack };

struct UnpackRequest {
    const char* dir = nullptr; // --unpack DIR
    bool force = false;        // --force: an existing DIR is replaced
};

// Finds the archives of data (TS_DFUSEN segments of the stream that carry one) and adds to out
// what the view asks. Messages go to standard error, naming path. Returns the exit status of
// this part: 0, 2 for a damaged archive, 1 for one refused for its size or one that cannot be
// unpacked as asked.
int archive_views(View view, const char* path, const unsigned char* data, std::size_t size,
                  bool utf8, Writer& out, const UnpackRequest& unpack);

} // namespace morvel::taddump
