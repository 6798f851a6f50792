// The archive part of the listing: the archive's fields, then each object with its fields,
// records and links. Fields of unknown meaning are shown as numbers.
#include <cstring>

#include "archive/archive.h"

namespace morvel::tad {

namespace {

constexpr int kHexPerLine = 16;
constexpr std::int16_t kTadRecord = 1;

// Writes the name in the chosen encoding, then tests its UTF-8 form for the mark that stands for a
// code with no character.
void quoted_name(const TronName& name, bool utf8, Writer& out) {
    out.put("\"", 1);
    put_name(name, utf8, out);
    out.put("\"", 1);
    // The codes too when some have no character, so that none is lost from view.
    const std::string text = name_utf8(name);
    // These bytes are U+3013 in UTF-8, the mark name_utf8 puts in. A name that really contains
    // that character gets its codes listed as well, which does no harm.
    if (text.find("\xE3\x80\x93") == std::string::npos) return;
    put_format(out, " [codes");
    for (std::uint16_t c : name) put_format(out, " 0x%04X", c);
    put_format(out, "]");
}

void time_field(Writer& out, const char* what, std::uint32_t seconds) {
    put_format(out, "  %-15s%u = %s (zone unknown)\n", what, seconds,
               archive_date(seconds).c_str());
}

// One line per 16 bytes, each led by its offset in hexadecimal: 17 bytes give a full line at 0 and
// one of a single byte at 10. With n at 0 nothing is written and p is not read.
void hex_lines(Writer& out, const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; i += kHexPerLine) {
        put_format(out, "    %08zx ", i);
        for (std::size_t j = i; j < n && j < i + kHexPerLine; j++) put_format(out, " %02x", p[j]);
        put_format(out, "\n");
    }
}

void archive_fields(const Archive& a, bool utf8, Writer& out) {
    const ArchiveCarrier& c = a.carrier;
    const ArchiveHeader& h = a.header;
    put_format(out, "packed archive ");
    quoted_name(a.name(), utf8, out);
    put_format(out, "\n");
    time_field(out, "time", a.time());
    put_format(out,
               "  %-15sview {%d,%d,%d,%d}  chsz 0x%04X  frcol 0x%08X  chcol 0x%08X  tbcol 0x%08X"
               "  pict %u  appl 0x%04X 0x%04X 0x%04X  length %u\n",
               "carrier", c.view[0], c.view[1], c.view[2], c.view[3], c.chsz, c.frcol, c.chcol,
               c.tbcol, c.pict, c.appl[0], c.appl[1], c.appl[2], c.dlen);
    // Only kLh5 is told apart from stored here, which is enough because both readers refuse other
    // methods.
    put_format(out,
               "  %-15sbytes 0x%02X 0x%02X  version 0x%04X  crc 0x%04X  objects %u  method %u%s"
               "  file size %u\n",
               "header", h.byte0, h.byte1, h.version, h.crc, h.nfiles, h.method,
               h.method == kLh5 ? " (-lh5-)" : " (stored)", h.file_size);
    put_format(out, "  %-15s%u bytes from %u stored, CRC-16 matches\n", "stream", h.orig_size,
               h.comp_size);
    // Uses the accessor, not h.ext_size, since a salvaged stream may be shorter than the
    // extension; the dump below then stays inside the stream.
    put_format(out, "  %-15s%zu bytes\n", "root extension", a.root_extension_size());
    hex_lines(out, a.root_extension(), a.root_extension_size());
}

void record_line(const Archive& a, const ArchiveObject& o, const ArchiveRecord& r, bool utf8,
                 Writer& out) {
    // The line is left open, as the TAD mark and any link are added to it before the final
    // newline.
    put_format(out, "  record %-4zu type %d  subtype %u  %u bytes  at stream offset %zu", r.index,
               r.type, r.subtype, r.size, r.offset);
    if (r.type == kTadRecord) put_format(out, "  TAD");
    for (const ArchiveLink& link : o.links) {
        // Links are held per object, not per record, so the one belonging to this record is found
        // by its index. For records that are no links nothing matches.
        if (link.record != r.index) continue;
        put_format(out, "\n      link to %02u ", link.target);
        // Indexes without a test: read_link accepts a target only if it is below the number of
        // objects read. This is the name of the object linked to; the link's own name, which may
        // differ, follows.
        quoted_name(a.objects[link.target].name, utf8, out);
        put_format(out, "  link name ");
        quoted_name(link.name, utf8, out);
        put_format(out, "  attributes 0x%04X 0x%04X 0x%04X 0x%04X 0x%04X", link.attributes[0],
                   link.attributes[1], link.attributes[2], link.attributes[3], link.attributes[4]);
    }
    put_format(out, "\n");
}

void object(const Archive& a, const ArchiveObject& o, bool utf8, Writer& out) {
    put_format(out, "object %02zu ", o.index);
    quoted_name(o.name, utf8, out);
    put_format(out, "\n");
    put_format(out, "  %-15s0x%04X 0x%04X  original id %d\n", "type", o.type, o.atype,
               o.original_id);
    // These are the values the object's header declares, not counts of what was read. After a
    // salvage they can exceed the records listed below them.
    put_format(out,
               "  %-15slinks %d  other records %u bytes  offset %u  records %u\n"
               "  %-15smethod %d  sizes %u %u  crc %d  reserved %d %d %d %d\n",
               "contents", o.nlink, o.data_size, o.offset, o.nrec, "compression", o.method,
               o.orig_size, o.comp_size, o.crc, o.reserved[0], o.reserved[1], o.reserved[2],
               o.reserved[3]);
    time_field(out, "ltime", o.ltime);
    time_field(out, "accessed", o.atime);
    time_field(out, "modified", o.mtime);
    time_field(out, "created", o.ctime);
    for (const ArchiveRecord& r : o.records) record_line(a, o, r, utf8, out);
}

} // namespace

void list_archive(const Archive& archive, bool utf8, Writer& out) {
    archive_fields(archive, utf8, out);
    for (const ArchiveObject& o : archive.objects) object(archive, o, utf8, out);
}

} // namespace morvel::tad
