// The HTML view of a TAD stream: one standalone HTML5 page (UTF-8, styles inline, no external
// resource, one fixed script that lays the text onto pages of the paper's size) that shows the
// text as its fusen lay it out, figures as inline SVG, images as PNG data, and virtual objects
// as framed boxes, opened ones with the linked object's content when it is known.
//
// Everything the page adds that is not text of the document carries the class "add" and a
// class of its own: ruby readings (ruby), headers and footers repeated on each page (overlay),
// the text of variables (var), names of virtual objects (vobj-name), the content an opened one
// shows (vobj-content) or the note that it is not known (vobj-note), and marks of what was not
// rendered (unrendered); a link up to an archive's index, when given, has the classes add and
// nav.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "src/stream.h"
#include "src/writer.h"
#include "tad/charset.h"
#include "tad/views.h"
#include "tad/walker.h"

namespace morvel::html {

// Where a virtual object leads: a relative, percent-encoded URL and the linked object's name.
struct Link {
    std::string href;
    std::string name; // UTF-8
};

// Bytes in memory: a TAD stream or one record of it.
struct Bytes {
    const unsigned char* data;
    std::size_t size;
};

// What an opened virtual object shows: the TAD records of the object it links to, and the
// names of that object's own links (its virtual objects are shown closed).
struct Content {
    std::vector<Bytes> records;
    std::function<bool(std::size_t index, Link& out)> link;
};

struct Options {
    tad::Charset charset = tad::Charset::jis;
    std::string title;    // the page title (UTF-8): a file or object name
    std::string own_name; // the real object's name, for the variable that shows it
    // The date of the document for the date variables: seconds since 1970-01-01, read as UTC.
    bool has_date = false;
    std::int64_t date = 0;
    // The n-th virtual object of the stream (from 0); none when unset or false.
    std::function<bool(std::size_t index, Link& out)> link;
    // A way up, shown above the pages (an addition of class nav): an archive's index page.
    Link up;
    // The content of the n-th virtual object's object, for an opened virtual object; none
    // when unset or false.
    std::function<bool(std::size_t index, Content& out)> content;
    // The stream is shown inside an opened virtual object: its own virtual objects are closed.
    bool nested = false;
};

// The options for a file: its name (the last component of path, or "standard input" for -)
// as title and own name, and its modification time (of the open descriptor fd, when it is a
// regular file) as the date.
Options file_options(const char* path, int fd, tad::Charset charset);

// Writes the page of the stream read from in. The result counts the codes shown as 〓.
dump::Result page(Input& in, const Options& options, Writer& out,
                  const tad::WalkOptions& walk = {});

// One page of several TAD streams in memory, one after the other (the TAD records of an
// archive object); a virtual object's index counts from each stream's TS_INFO.
dump::Result page(const std::vector<Bytes>& streams, const Options& options, Writer& out);

// The same on bytes in memory, for the tests and the fuzzers.
dump::Result page(const unsigned char* data, std::size_t size, const Options& options, Writer& out);

} // namespace morvel::html
