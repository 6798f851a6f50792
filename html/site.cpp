/*
 * Builds the pages of an archive: a table of its objects, and one page for each object that links
 * to others. The index is gathered as a string, while object pages go through a single routine
 * that sets up options and callbacks for page(), whether the result is kept in memory or streamed
 * to a file. Link targets and the paths written both take their folder from tad::object_folder, so
 * they agree. Writing a site follows a fixed order: create the folder, unpack the records, write
 * the index, write the object pages, and commit last.
 */
#include "html/site.h"

#include "html/csp.h"
#include "html/html.h"
#include "html/markup.h"
#include "unpack/archive_unpack.h"
#include "unpack/safe_dir.h"

namespace morvel::html {

namespace {

// Records of other types stay off an object's page, though the Records column of the index counts
// them too.
constexpr std::int16_t kTadRecord = 1;
// 1985-01-01 00:00 UTC, the BTRON epoch, in seconds since 1970.
constexpr std::int64_t kBtronEpoch = 473385600;

const char kIndexStyle[] =
    "body{margin:0;padding:24px;font:15px/1.6 sans-serif;background:#f4f4f4;color:#222}"
    "h1{font-size:22px;margin:0 0 4px}"
    ".time{color:#555;margin:0 0 16px}"
    "table{border-collapse:collapse;background:#fff}"
    "th,td{border:1px solid #ccc;padding:4px 10px;text-align:left;vertical-align:top}"
    "th{background:#e8e8e8}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}";

// An object's name for its title and its entry in the index; an object may have none.
std::string shown_name(const tad::ArchiveObject& o) {
    // Only the title and the index use this substitute; own_name and the link names keep an empty
    // name as it is.
    return o.name.empty() ? std::string("(no name)") : tad::name_utf8(o.name);
}

void cell(Markup& m, const std::string& text, const char* cls = nullptr) {
    m.open("td", cls != nullptr ? Attrs().add("class", cls) : Attrs());
    m.text(text);
    m.close();
}

} // namespace

std::string object_href(const tad::ArchiveObject& to, bool from_object) {
    // An object page lies one folder below the index, hence the "../". Only the folder is
    // percent-encoded, so the slash before index.html stays a separator.
    return (from_object ? "../" : "") + percent_encode(tad::object_folder(to)) + "/index.html";
}

std::string index_page(const tad::Archive& archive) {
    StringOutput out;
    Writer w(out);
    Markup m(w);
    const std::string name = tad::name_utf8(archive.name());
    m.raw("<!DOCTYPE html>\n");
    m.open("html", Attrs().add("lang", "ja"));
    m.raw("\n");
    m.open("head");
    // A policy in a meta element governs only what follows it, so it is written ahead of the
    // inline style.
    m.raw(csp_meta());
    m.raw("\n<meta charset=\"utf-8\">\n");
    m.open("title");
    m.text(name);
    m.close();
    m.raw("\n<style>");
    m.raw(kIndexStyle);
    m.raw("</style>\n");
    m.close();
    m.raw("\n");
    m.open("body");
    m.raw("\n");
    m.open("h1");
    m.text(name);
    m.close();
    m.raw("\n");
    m.open("p", Attrs().add("class", "time"));
    m.text("packed " + tad::archive_date(archive.time()) + " (as stored, zone unknown), " +
           std::to_string(archive.objects.size()) + " objects, ");
    m.open("a", Attrs().add("href", "index.json"));
    m.text("index.json");
    m.close();
    m.close();
    m.raw("\n");
    m.open("table");
    // The six headings match the six cells of each row below, in the same order; a new column
    // needs both.
    m.raw("\n<thead><tr><th>No.</th><th>Name</th><th>Modified</th><th>Created</th><th>Links</th>"
          "<th>Records</th></tr></thead>\n");
    m.open("tbody");
    for (const tad::ArchiveObject& o : archive.objects) {
        m.open("tr");
        cell(m, std::to_string(o.index), "n");
        m.open("td");
        m.open("a", Attrs().add("href", object_href(o, false)));
        m.text(shown_name(o));
        m.close();
        m.close();
        cell(m, tad::archive_date(o.mtime));
        cell(m, tad::archive_date(o.ctime));
        cell(m, std::to_string(o.links.size()), "n");
        cell(m, std::to_string(o.records.size()), "n");
        m.close();
        m.raw("\n");
    }
    // Still open here are tbody, table, body and html.
    m.close_to(0);
    m.raw("\n");
    // Flushed before out.bytes is read, so that no text is left behind in the Writer.
    w.flush();
    return out.bytes;
}

namespace {

std::vector<Bytes> tad_records(const tad::ArchiveObject& o) {
    std::vector<Bytes> records;
    for (const tad::ArchiveRecord& r : o.records)
        if (r.type == kTadRecord) records.push_back({r.bytes, r.size});
    return records;
}

bool write_object_page(const tad::Archive& archive, const tad::ArchiveObject& o,
                       tad::Charset charset, Writer& w, std::uint64_t& unmapped) {
    Options options;
    options.charset = charset;
    options.title = shown_name(o);
    options.own_name = tad::name_utf8(o.name);
    options.has_date = true;
    // mtime counts seconds from the BTRON epoch: 86400 becomes 473472000, which is 1985-01-02
    // 00:00 UTC.
    options.date = kBtronEpoch + o.mtime;
    options.up = {"../index.html", tad::name_utf8(archive.name())};
    options.link = [&archive, &o](std::size_t index, Link& out) {
        if (index >= o.links.size()) return false;
        const tad::ArchiveObject& to = archive.objects[o.links[index].target];
        out.href = object_href(to, true);
        out.name = tad::name_utf8(to.name);
        return true;
    };
    // An opened virtual object shows the object it links to, whose own virtual objects have
    // the names of its links.
    options.content = [&archive, &o](std::size_t index, Content& out) {
        if (index >= o.links.size()) return false;
        const tad::ArchiveObject& to = archive.objects[o.links[index].target];
        out.records = tad_records(to);
        // Capturing to by reference outlives this callback, because it names an element of
        // archive.objects and not a local copy.
        out.link = [&archive, &to](std::size_t i, Link& l) {
            if (i >= to.links.size()) return false;
            // Boxes inside opened content get a name but no address.
            l.href.clear();
            l.name = tad::name_utf8(archive.objects[to.links[i].target].name);
            return true;
        };
        return true;
    };
    const dump::Result r = page(tad_records(o), options, w);
    // Added to, not set, so that write_site totals the count over its pages.
    unmapped += r.unmapped;
    return w.flush();
}

} // namespace

std::string object_page(const tad::Archive& archive, const tad::ArchiveObject& o,
                        tad::Charset charset, std::uint64_t& unmapped) {
    StringOutput out;
    Writer w(out);
    // The call flushes w itself, so out.bytes can be read straight after it.
    write_object_page(archive, o, charset, w, unmapped);
    return out.bytes;
}

bool write_site(const tad::Archive& archive, const char* dir, bool force, tad::Charset charset,
                std::uint64_t& unmapped, std::string& error) {
    sys::SafeDir out;
    // The steps run left to right and stop at the first failure, with error set by the step that
    // failed.
    if (!tad::unpack_create(out, dir, force, error) ||
        !tad::unpack_records(archive, out, dir, error) ||
        !tad::unpack_file(out, dir, "index.html", index_page(archive), error))
        return false;
    for (const tad::ArchiveObject& o : archive.objects) {
        // Written as a stream: a page may be far larger than its records.
        const auto fill = [&](Output& file) {
            Writer w(file);
            return write_object_page(archive, o, charset, w, unmapped);
        };
        if (!tad::unpack_stream(out, dir, tad::object_folder(o) + "/index.html", fill, error))
            return false;
    }
    // Reached only when each page was written; an earlier return leaves the commit undone.
    return tad::unpack_commit(out, dir, error);
}

} // namespace morvel::html
