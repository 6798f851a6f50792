// Reading a packed archive: the carrier's fields, the global header, the stream (stored or
// "-lh5-") with its CRC, then the root extension, the object headers and the records, each
// checked to fit before it is read.
#include "archive/archive.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "archive/crc16.h"
#include "archive/lh5.h"
#include "src/tad_format.h"

namespace morvel::tad {

namespace {

using tad_format::load_le16;
using tad_format::load_le16s;
using tad_format::load_le32;

// Offsets within the TS_DFUSEN body.
constexpr std::size_t kApplOffset = 24;
// Three 16-bit application codes from 24 end here. The name field is 16 codes, 32 bytes, which
// puts the length field at 62.
constexpr std::size_t kNameOffset = 30;
constexpr std::size_t kDlenOffset = 62;
// The length field counts from this offset on, so the global header's 30 bytes are part of that
// count.
constexpr std::size_t kHeaderOffset = 66;
constexpr std::size_t kHeaderSize = 30;
// 66 + 30 = 96: the stream's first byte, and also the least body size from which the whole global
// header can be read.
constexpr std::size_t kDataOffset = kHeaderOffset + kHeaderSize;
constexpr std::uint16_t kArchiveAppl[3] = {0x8000, 0xC003, 0x8000};

// Sizes within the stream.
constexpr std::size_t kObjectHeaderSize = 96;
// Type (2 bytes), subtype (2) and data size (4). The size counts the data alone, not these 8
// bytes.
constexpr std::size_t kRecordHeaderSize = 8;
// 20 name codes (40 bytes), the target (2) and five attributes (10) make 52.
constexpr std::size_t kLinkSize = 52;
constexpr std::int16_t kLinkRecord = 0;

// The attribute lets the compiler check each call's arguments against its format string. Argument
// 1 is the format, and the values start at 2.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // A message of more than 255 characters is cut here; vsnprintf still ends it with a NUL.
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    return text;
}

// Stops at the first 0 code, or after codes codes when there is none. The caller must have 2 *
// codes bytes at p.
TronName tron_name(const unsigned char* p, std::size_t codes) {
    TronName name;
    for (std::size_t i = 0; i < codes; i++) {
        const std::uint16_t c = load_le16(p + 2 * i);
        if (c == 0) break;
        name.push_back(c);
    }
    return name;
}

// Unlike tron_name this keeps the zeros and whatever follows them, so the result has exactly codes
// entries.
TronName tron_field(const unsigned char* p, std::size_t codes) {
    TronName field(codes);
    for (std::size_t i = 0; i < codes; i++) field[i] = load_le16(p + 2 * i);
    return field;
}

// Reads the first 66 bytes without a size of its own. Callers run is_archive_carrier first, which
// refuses shorter bodies.
void read_carrier(const unsigned char* b, ArchiveCarrier& c) {
    for (int i = 0; i < 4; i++) c.view[i] = load_le16s(b + 2 * i);
    c.chsz = load_le16(b + 8);
    c.frcol = load_le32(b + 10);
    c.chcol = load_le32(b + 14);
    c.tbcol = load_le32(b + 18);
    c.pict = load_le16(b + 22);
    for (int i = 0; i < 3; i++) c.appl[i] = load_le16(b + kApplOffset + 2 * i);
    c.name = tron_name(b + kNameOffset, 16);
    c.name_field = tron_field(b + kNameOffset, 16);
    c.dlen = load_le32(b + kDlenOffset);
}

// Reads 30 bytes from g with no check, so the body must be known to reach kDataOffset before the
// call.
void read_header(const unsigned char* g, ArchiveHeader& h) {
    h.byte0 = g[0];
    h.byte1 = g[1];
    h.version = load_le16(g + 2);
    h.crc = load_le16(g + 4);
    h.nfiles = load_le16(g + 6);
    h.method = load_le16(g + 8);
    h.time = load_le32(g + 10);
    h.file_size = load_le32(g + 14);
    h.orig_size = load_le32(g + 18);
    h.comp_size = load_le32(g + 22);
    h.ext_size = load_le32(g + 26);
}

// The sizes of the carrier and the header agree with each other and with the body.
bool check_layout(std::size_t size, Archive& a, std::uint32_t limit, std::string& error) {
    const ArchiveHeader& h = a.header;
    // The sum is made in 64 bits so that a length near 0xFFFFFFFF cannot wrap round and pass. A
    // body of 200 bytes allows a length of up to 134. The subtraction in the message cannot wrap
    // either, as read_archive has already refused bodies under 96 bytes.
    if (kHeaderOffset + std::uint64_t{a.carrier.dlen} > size) {
        error = format("its length field (%u bytes) points past the end of the segment (%zu "
                       "bytes after the field)",
                       a.carrier.dlen, size - kHeaderOffset);
        return false;
    }
    // Together with the check above this keeps the stream inside the body, which decompress relies
    // on. With a length of 134 the stream may have 104 bytes and ends at 96 + 104 = 200. A shorter
    // stream is accepted, and the bytes after it are not looked at.
    if (kHeaderSize + std::uint64_t{h.comp_size} > a.carrier.dlen) {
        error = format("its compressed stream (%u bytes) runs past the %u bytes the segment "
                       "gives it",
                       h.comp_size, a.carrier.dlen);
        return false;
    }
    if (h.method != kStored && h.method != kLh5) {
        error = format("compression method %u is not known (0 stored, 5 -lh5-)", h.method);
        return false;
    }
    // Tested before anything is decoded, so an oversized declaration costs no memory. The refused
    // flag lets the caller tell this from damage.
    if (h.orig_size > limit) {
        a.refused = true;
        error = format("it declares a stream of %u bytes, more than the %u taddump reads",
                       h.orig_size, limit);
        return false;
    }
    // decompress copies comp_size bytes of a stored stream, so the two sizes must agree for the
    // stream to have the length the header declares.
    if (h.method == kStored && h.comp_size != h.orig_size) {
        error = format("a stored stream of %u bytes declares %u bytes decompressed", h.comp_size,
                       h.orig_size);
        return false;
    }
    return true;
}

// Fills a.stream from data. It does no bounds check of its own: check_layout has already tied
// comp_size to the body and let through no method but the two handled here.
bool decompress(const unsigned char* data, Archive& a, std::string& error) {
    const ArchiveHeader& h = a.header;
    if (h.method == kStored) {
        a.stream.assign(data, data + h.comp_size);
    } else if (lh5_decode(data, h.comp_size, h.orig_size, a.stream) < h.orig_size) {
        error = format("its -lh5- stream is truncated or damaged: %zu of %u bytes decoded from "
                       "%u",
                       a.stream.size(), h.orig_size, h.comp_size);
        return false;
    }
    // The CRC is taken over the decompressed bytes, so the same test serves stored and -lh5-
    // streams.
    const std::uint16_t crc = crc16_arc(a.stream.data(), a.stream.size());
    if (crc != h.crc) {
        error = format("CRC mismatch: the header says 0x%04X, the decompressed stream gives "
                       "0x%04X",
                       h.crc, crc);
        return false;
    }
    return true;
}

// Decodes the 96 bytes at f, which the caller must know to be inside the stream. The values are
// taken as they stand; read_records and salvage_records test the offset and the record count
// against the stream.
void read_object_header(const unsigned char* f, ArchiveObject& o) {
    o.type = load_le16(f);
    o.atype = load_le16(f + 2);
    o.name = tron_name(f + 4, 20);
    o.name_field = tron_field(f + 4, 20);
    o.original_id = load_le16s(f + 44);
    o.method = load_le16s(f + 46);
    o.orig_size = load_le32(f + 48);
    o.comp_size = load_le32(f + 52);
    for (int i = 0; i < 4; i++) o.reserved[i] = load_le16s(f + 56 + 2 * i);
    o.nlink = load_le16s(f + 64);
    o.crc = load_le16s(f + 66);
    o.data_size = load_le32(f + 68);
    o.offset = load_le32(f + 72);
    o.nrec = load_le32(f + 76);
    o.ltime = load_le32(f + 80);
    o.atime = load_le32(f + 84);
    o.mtime = load_le32(f + 88);
    o.ctime = load_le32(f + 92);
}

// The link of a link record.
bool read_link(const ArchiveRecord& r, const ArchiveObject& o, std::size_t nfiles,
               ArchiveLink& link, std::string& error) {
    // Everything read below lies in the first 52 bytes. A longer record is accepted and its extra
    // bytes are ignored.
    if (r.size < kLinkSize) {
        error = format("object %zu, record %zu: a link record of %u bytes (%zu expected)", o.index,
                       r.index, r.size, kLinkSize);
        return false;
    }
    // The link is filled in before its target is tested, so after a failure on the target the
    // caller can still look at link.target, as salvage_records does.
    link.record = r.index;
    link.name = tron_name(r.bytes, 20);
    link.name_field = tron_field(r.bytes, 20);
    link.target = load_le16(r.bytes + 40);
    for (int i = 0; i < 5; i++) link.attributes[i] = load_le16(r.bytes + 42 + 2 * i);
    // Targets count from 0: with 3 objects, 0 to 2 are valid. The listing uses the target as an
    // index into the objects without a further test, so none beyond them may be let through.
    if (link.target >= nfiles) {
        error = format("object %zu, record %zu: a link to object %u of %zu", o.index, r.index,
                       link.target, nfiles);
        return false;
    }
    return true;
}

// The records of one object, from pos on; pos ends after them.
bool read_records(Archive& a, ArchiveObject& o, std::size_t& pos, std::string& error) {
    const std::size_t end = a.stream.size();
    // Objects' records lie back to back in the order of their headers, so each object must start
    // exactly where the previous one ended.
    if (o.offset != pos) {
        error = format("object %zu: its records start at stream offset %zu, its header says %u",
                       o.index, pos, o.offset);
        return false;
    }
    // Each record takes at least its 8-byte header, so 100 bytes left can hold 12 records at most.
    // Without this bound a damaged count would go straight to reserve and could ask for a huge
    // allocation.
    if (o.nrec > (end - pos) / kRecordHeaderSize) {
        error = format("object %zu declares %u records, more than the %zu bytes left can hold",
                       o.index, o.nrec, end - pos);
        return false;
    }
    o.records.reserve(o.nrec);
    // Summed in 64 bits, so that the total cannot wrap round to the declared 32-bit value by
    // chance.
    std::uint64_t data_size = 0;
    std::int64_t links = 0;
    for (std::size_t k = 0; k < o.nrec; k++) {
        // Needed in spite of the test on the count, because the data of earlier records uses up
        // the same bytes. Here and below the bytes left are found as end - pos, which cannot wrap
        // as pos never passes end.
        if (end - pos < kRecordHeaderSize) {
            error = format("object %zu, record %zu: its header runs past the end of the stream",
                           o.index, k);
            return false;
        }
        ArchiveRecord r;
        r.index = k;
        r.type = load_le16s(&a.stream[pos]);
        r.subtype = load_le16(&a.stream[pos + 2]);
        r.size = load_le32(&a.stream[pos + 4]);
        // Moved past the header first, so that the size is compared with the bytes left for data
        // alone.
        pos += kRecordHeaderSize;
        if (r.size > end - pos) {
            error = format("object %zu, record %zu declares %u bytes, %zu are left in the stream",
                           o.index, k, r.size, end - pos);
            return false;
        }
        r.offset = pos;
        // Points into a.stream, which must not be resized or reassigned while records are in use.
        // Moving the Archive keeps the buffer and so the pointer.
        r.bytes = a.stream.data() + pos;
        pos += r.size;
        // A link is kept twice, decoded in o.links and raw in o.records, and ArchiveLink::record
        // ties the two together. Its size is left out of data_size, which counts the other
        // records.
        if (r.type == kLinkRecord) {
            ArchiveLink link;
            if (!read_link(r, o, a.header.nfiles, link, error)) return false;
            o.links.push_back(link);
            links++;
        } else {
            data_size += r.size;
        }
        o.records.push_back(r);
    }
    // A cross-check of the walk against the object's header. nlink is signed, so a negative value
    // matches no count and fails here.
    if (links != o.nlink || data_size != o.data_size) {
        error = format("object %zu: its header declares %d links and %u bytes of other records, "
                       "it holds %lld and %llu",
                       o.index, o.nlink, o.data_size, static_cast<long long>(links),
                       static_cast<unsigned long long>(data_size));
        return false;
    }
    return true;
}

bool read_contents(Archive& a, std::string& error) {
    const ArchiveHeader& h = a.header;
    // The stream starts with the root extension and all object headers; an extension of 16 bytes
    // and 2 objects need 16 + 2 * 96 = 208. The sum is 64-bit so that a large ext_size cannot
    // wrap, and once it fits, each header read below is in range.
    const std::uint64_t headers = std::uint64_t{h.ext_size} + kObjectHeaderSize * h.nfiles;
    if (headers > a.stream.size()) {
        error =
            format("its root extension (%u bytes) and %u object headers need %llu bytes, "
                   "the stream has %zu",
                   h.ext_size, h.nfiles, static_cast<unsigned long long>(headers), a.stream.size());
        return false;
    }
    a.objects.resize(h.nfiles);
    // Records start right after the last object header. pos then runs on from object to object
    // through read_records.
    std::size_t pos = headers;
    for (std::size_t k = 0; k < h.nfiles; k++) {
        ArchiveObject& o = a.objects[k];
        o.index = k;
        read_object_header(&a.stream[h.ext_size + kObjectHeaderSize * k], o);
        if (!read_records(a, o, pos, error)) return false;
    }
    // The last object has to end exactly at the end of the stream; leftover bytes mean the headers
    // do not describe all of it.
    if (pos != a.stream.size()) {
        error = format("%zu bytes follow the last record", a.stream.size() - pos);
        return false;
    }
    return true;
}

// The records of object o that salvage can keep, from pos on (the end of what decoded is end).
void salvage_records(Archive& a, ArchiveObject& o, std::size_t& pos, std::size_t readable,
                     SalvageReport& report) {
    const std::size_t end = a.stream.size();
    // Besides having nothing to read, an object without records would make o.nrec - 1 wrap in the
    // messages below.
    if (o.nrec == 0) return;
    // Where read_records fails on a different offset, this follows the header if it points
    // forward, past a gap. Offsets beyond the decoded bytes or back into what was already passed
    // are reported, and pos stays as it was for the next object.
    if (o.offset != pos) {
        if (o.offset >= end) {
            report.lost.push_back(format("object %zu, records 0 to %u: they lie beyond the %zu "
                                         "bytes that decoded",
                                         o.index, o.nrec - 1, end));
            return;
        }
        if (o.offset < pos) {
            report.lost.push_back(format("object %zu, records 0 to %u: its header puts them at "
                                         "stream offset %u, inside what comes before (%zu)",
                                         o.index, o.nrec - 1, o.offset, pos));
            return;
        }
        pos = o.offset;
    }
    // The count is not tested beforehand. Each pass uses at least 8 bytes or returns, so a far too
    // large nrec ends at the end of the stream.
    for (std::size_t k = 0; k < o.nrec; k++) {
        if (end - pos < kRecordHeaderSize) {
            report.lost.push_back(format("object %zu, records %zu to %u: they lie beyond the %zu "
                                         "bytes that decoded",
                                         o.index, k, o.nrec - 1, end));
            pos = end;
            return;
        }
        ArchiveRecord r;
        r.index = k;
        r.type = load_le16s(&a.stream[pos]);
        r.subtype = load_le16(&a.stream[pos + 2]);
        r.size = load_le32(&a.stream[pos + 4]);
        // The test above guarantees 8 bytes, so the subtraction cannot wrap: with 40 bytes left a
        // record may have 32 of data. A size that does not fit leaves no way to find the next
        // header, so this record and the object's later ones are given up together.
        if (r.size > end - pos - kRecordHeaderSize) {
            report.lost.push_back(format("object %zu, records %zu to %u: record %zu declares %u "
                                         "bytes, %zu are left of what decoded",
                                         o.index, k, o.nrec - 1, k, r.size,
                                         end - pos - kRecordHeaderSize));
            pos = end;
            return;
        }
        pos += kRecordHeaderSize;
        r.offset = pos;
        r.bytes = a.stream.data() + pos;
        pos += r.size;
        if (r.type == kLinkRecord) {
            ArchiveLink link;
            std::string why;
            // readable takes the place of nfiles, so a link is kept only when its target is among
            // the objects that salvage holds.
            if (!read_link(r, o, readable, link, why)) {
                report.lost.push_back(why + (link.target >= readable && r.size >= kLinkSize
                                                 ? " whose header did not decode"
                                                 : ""));
                // pos is already past this record, so the walk goes on with the next one. The
                // record is left out of o.records too, so each link record kept there has its
                // entry in o.links.
                continue;
            }
            o.links.push_back(link);
        }
        o.records.push_back(r);
    }
}

} // namespace

bool salvage_archive(const unsigned char* body, std::size_t size, Archive& out,
                     SalvageReport& report, std::string& error, std::uint32_t limit) {
    // Both results start afresh, so nothing from an earlier call on the same objects survives,
    // even after a failure.
    out = Archive{};
    report = SalvageReport{};
    if (!is_archive_carrier(body, size) || size < kDataOffset) {
        error = "not even the archive's global header can be read";
        return false;
    }
    read_carrier(body, out.carrier);
    read_header(body + kHeaderOffset, out.header);
    const ArchiveHeader& h = out.header;
    // check_layout is not used here, since its size comparisons would turn away the cut archives
    // this function is for. The method and the limit still have to be tested.
    if (h.method != kStored && h.method != kLh5) {
        error = format("compression method %u is not known (0 stored, 5 -lh5-)", h.method);
        return false;
    }
    if (h.orig_size > limit) {
        out.refused = true;
        error = format("it declares a stream of %u bytes, more than the %u taddump reads",
                       h.orig_size, limit);
        return false;
    }
    // Takes what the body really has: 1096 bytes hold 1096 - 96 = 1000 of a stream declared as
    // 4000. The subtraction cannot wrap, as shorter bodies were refused above.
    const std::size_t present = std::min<std::size_t>(h.comp_size, size - kDataOffset);
    if (present < h.comp_size)
        report.lost.push_back(
            format("the stream: %zu of its %u bytes are in the file", present, h.comp_size));
    if (h.method == kStored) {
        out.stream.assign(body + kDataOffset,
                          body + kDataOffset + std::min<std::size_t>(present, h.orig_size));
    } else {
        lh5_decode(body + kDataOffset, present, h.orig_size, out.stream);
    }
    report.decoded = out.stream.size();
    if (out.stream.size() < h.orig_size)
        report.lost.push_back(
            format("the stream: %zu of its %u bytes decoded", out.stream.size(), h.orig_size));
    // A CRC over part of the stream says nothing about that part, so it is compared only when the
    // length is whole.
    report.crc_matches = out.stream.size() == h.orig_size &&
                         crc16_arc(out.stream.data(), out.stream.size()) == h.crc;
    out.unverified = !report.crc_matches;
    const std::size_t end = out.stream.size();
    // Counts the object headers that lie wholly in the decoded bytes. With 500 bytes, an extension
    // of 100 and 10 objects it is (500 - 100) / 96 = 4. The first test keeps the subtraction from
    // wrapping when even the extension is cut.
    const std::size_t readable =
        end < h.ext_size ? 0
                         : std::min<std::size_t>(h.nfiles, (end - h.ext_size) / kObjectHeaderSize);
    if (readable < h.nfiles)
        report.lost.push_back(format("objects %zu to %u: their headers lie beyond the %zu bytes "
                                     "that decoded",
                                     readable, h.nfiles - 1u, end));
    out.objects.resize(readable);
    // Counts all declared headers, not just the readable ones, because the records were laid out
    // after all of them.
    std::size_t pos = h.ext_size + kObjectHeaderSize * std::size_t{h.nfiles};
    for (std::size_t k = 0; k < readable; k++) {
        ArchiveObject& o = out.objects[k];
        o.index = k;
        read_object_header(&out.stream[h.ext_size + kObjectHeaderSize * k], o);
        // The declared headers can end beyond the decoded bytes. salvage_records computes end -
        // pos unsigned, so pos must not exceed end.
        if (pos > end) pos = end;
        salvage_records(out, o, pos, readable, report);
    }
    // True even when no object could be read; the losses are then in report.lost.
    return true;
}

bool is_archive_carrier(const unsigned char* body, std::size_t size) {
    // 66 bytes cover the application codes tested below and all that read_carrier reads after a
    // true result.
    if (size < kHeaderOffset) return false;
    for (int i = 0; i < 3; i++)
        if (load_le16(body + kApplOffset + 2 * i) != kArchiveAppl[i]) return false;
    return true;
}

bool read_archive(const unsigned char* body, std::size_t size, Archive& out, std::string& error,
                  std::uint32_t limit) {
    out = Archive{};
    if (!is_archive_carrier(body, size)) {
        error = "no packed archive: the segment lacks the archive's application id";
        return false;
    }
    // Read before the next size test, so the carrier's name and fields are there even when the
    // global header is cut.
    read_carrier(body, out.carrier);
    if (size < kDataOffset) {
        error = format("the segment ends inside the global header (%zu of %zu bytes)", size,
                       kDataOffset);
        return false;
    }
    read_header(body + kHeaderOffset, out.header);
    if (!check_layout(size, out, limit, error)) return false;
    if (!decompress(body + kDataOffset, out, error) || !read_contents(out, error)) {
        // Drops objects read before the failure, so that no half-checked list is left. The
        // carrier, the header and any decoded stream stay in out.
        out.objects.clear();
        return false;
    }
    return true;
}

} // namespace morvel::tad
