// The text of an archive's TAD records, and their check, through the views of a plain TAD
// stream.
#include "archive/archive.h"
#include "src/stream.h"
#include "tad/views.h"

namespace morvel::tad {

namespace {

constexpr std::int16_t kTadRecord = 1;

// The one place where a record goes through the text view.
std::string record_text(const ArchiveRecord& r, const dump::Options& options,
                        std::uint64_t* unmapped) {
    StringOutput text;
    Writer w(text);
    MemoryInput in(r.bytes, r.size);
    const dump::Result result = dump::text(in, options, w);
    w.flush();
    // Adds to the total instead of setting it, so the caller must initialise it; null means the
    // count is not wanted.
    if (unmapped != nullptr) *unmapped += result.unmapped;
    return text.bytes;
}

} // namespace

// Starts each object's heading on a fresh line, whatever the text before it ended with. The result
// says whether the output now stands at a line start; with no objects it is the argument
// unchanged.
bool text_archive(const Archive& archive, bool at_line_start, Writer& out,
                  const dump::Options& options, std::uint64_t* unmapped) {
    for (const ArchiveObject& o : archive.objects) {
        if (!at_line_start) out.put("\n", 1);
        put_format(out, "== %02zu %s ==\n", o.index, name_utf8(o.name).c_str());
        at_line_start = true;
        for (const ArchiveRecord& r : o.records) {
            if (r.type != kTadRecord) continue;
            const std::string text = record_text(r, options, unmapped);
            out.put(text.data(), text.size());
            // A record without text leaves the flag as it was; back() on an empty string would be
            // undefined.
            if (!text.empty()) at_line_start = text.back() == '\n';
        }
    }
    return at_line_start;
}

// Returns the sum of the counts from dump::check, which is kept apart from the number of lines
// printed.
int check_archive_records(const Archive& archive, Writer& out) {
    int problems = 0;
    for (const ArchiveObject& o : archive.objects) {
        for (const ArchiveRecord& r : o.records) {
            if (r.type != kTadRecord) continue;
            StringOutput lines;
            Writer w(lines);
            const int found = dump::check(r.bytes, r.size, w);
            w.flush();
            problems += found;
            std::size_t start = 0;
            while (start < lines.bytes.size()) {
                // For "a\nb", the first pass prints "a" and moves start to 2; the second finds no
                // line feed, so substr clamps the huge length to "b" and start becomes the size,
                // ending the loop.
                const std::size_t end = lines.bytes.find('\n', start);
                put_format(out, "object %02zu, record %zu: %s\n", o.index, r.index,
                           lines.bytes.substr(start, end - start).c_str());
                start = end == std::string::npos ? lines.bytes.size() : end + 1;
            }
        }
    }
    return problems;
}

} // namespace morvel::tad
