// The entry points: a page of a stream read in pieces, or of bytes in memory.
#include <cstring>
#include <sys/stat.h>

#include "html/html.h"
#include "html/view.h"

namespace morvel::html {

// The path supplies only the names, while the date comes from the open descriptor fd. For "-"
// own_name stays empty, because standard input has no file name of its own.
Options file_options(const char* path, int fd, tad::Charset charset) {
    Options o;
    o.charset = charset;
    if (std::strcmp(path, "-") == 0) {
        o.title = "standard input";
    } else {
        const char* slash = std::strrchr(path, '/');
        // Keeps the part after the last slash, so "a/b.tad" gives "b.tad". A path that ends in a
        // slash, such as "a/", has nothing after it and is kept whole rather than giving an empty
        // name.
        o.title = o.own_name = slash != nullptr && slash[1] != '\0' ? slash + 1 : path;
    }
    struct stat st;
    // A pipe, a terminal or a failed fstat leaves has_date unset, and the page is still made.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        o.has_date = true;
        o.date = st.st_mtime;
    }
    return o;
}

dump::Result page(Input& in, const Options& options, Writer& out, const tad::WalkOptions& walk) {
    Markup m(out);
    Shared shared;
    View view(m, options, shared);
    view.begin();
    dump::Result r;
    r.walk = tad::walk(in, view, walk);
    view.finish();
    r.unmapped = view.unmapped();
    return r;
}

dump::Result page(const std::vector<Bytes>& streams, const Options& options, Writer& out) {
    Markup m(out);
    Shared shared;
    View view(m, options, shared);
    view.begin();
    dump::Result r;
    // All streams go through the one View between a single begin and finish, so definitions kept
    // from one stream still serve the next. Sizes are summed and problems appended in stream
    // order.
    for (const Bytes& b : streams) {
        const tad::WalkResult w = tad::walk(b.data, b.size, view);
        r.walk.size += w.size;
        r.walk.problems.insert(r.walk.problems.end(), w.problems.begin(), w.problems.end());
    }
    view.finish();
    r.unmapped = view.unmapped();
    return r;
}

dump::Result page(const unsigned char* data, std::size_t size, const Options& options,
                  Writer& out) {
    MemoryInput in(data, size);
    return page(in, options, out);
}

} // namespace morvel::html
