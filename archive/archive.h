// The BTRON packed archive: a TS_DFUSEN segment whose body carries a global header and one
// stream, stored or compressed with the LHA "-lh5-" method, that holds the root extension, a
// header per real object and the objects' records. Fields whose meaning is not known are kept
// as the numbers they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/writer.h"
#include "tad/views.h"

namespace morvel::tad {

// Largest decompressed stream read: an archive that declares more is refused.
constexpr std::uint32_t kMaxArchiveStream = 256u << 20;

// Compression methods of the global header.
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kLh5 = 5;

// A TRON code string as stored: the codes up to the first 0 (or the whole field).
using TronName = std::vector<std::uint16_t>;

// Whether a TS_DFUSEN body carries a packed archive (its application id says so).
bool is_archive_carrier(const unsigned char* body, std::size_t size);

// The fields of the TS_DFUSEN body before the archive proper.
struct ArchiveCarrier {
    std::int16_t view[4] = {}; // left, top, right, bottom
    std::uint16_t chsz = 0;
    std::uint32_t frcol = 0, chcol = 0, tbcol = 0;
    std::uint16_t pict = 0;
    std::uint16_t appl[3] = {};
    TronName name;
    TronName name_field;    // the whole field, the codes after the first 0 included
    std::uint32_t dlen = 0; // bytes that follow: global header and compressed stream
};

// The global header, every field as stored.
struct ArchiveHeader {
    std::uint8_t byte0 = 0, byte1 = 0; // meaning unknown
    std::uint16_t version = 0;
    std::uint16_t crc = 0; // CRC-16/ARC of the decompressed stream
    std::uint16_t nfiles = 0;
    std::uint16_t method = 0;
    std::uint32_t time = 0;      // seconds since 1985-01-01, zone unknown
    std::uint32_t file_size = 0; // meaning unknown
    std::uint32_t orig_size = 0; // decompressed stream
    std::uint32_t comp_size = 0; // stream as stored in the carrier
    std::uint32_t ext_size = 0;  // root extension at the start of the stream
};

struct ArchiveRecord {
    std::size_t index = 0; // within its object
    std::int16_t type = 0; // 0 link, 1 TAD, others kept as they are
    std::uint16_t subtype = 0;
    std::uint32_t size = 0;
    std::size_t offset = 0;               // of the data in the decompressed stream
    const unsigned char* bytes = nullptr; // the data, within Archive::stream
};

// A link record: a reference to another object of the archive.
struct ArchiveLink {
    std::size_t record = 0;   // index of the link record in its object
    std::uint16_t target = 0; // index of the object linked to
    TronName name;            // the link record's own name field
    TronName name_field;      // that field whole
    std::uint16_t attributes[5] = {};
};

struct ArchiveObject {
    std::size_t index = 0;
    TronName name;
    TronName name_field;               // the whole field, the codes after the first 0 included
    std::uint16_t type = 0, atype = 0; // f_type, f_atype: meaning unknown
    std::int16_t original_id = 0;
    // Per-object compression fields, 0 in real data and not used.
    std::int16_t method = 0;
    std::uint32_t orig_size = 0, comp_size = 0;
    std::int16_t reserved[4] = {};
    std::int16_t crc = 0;
    std::int16_t nlink = 0;      // number of link records
    std::uint32_t data_size = 0; // sum of the sizes of the other records
    std::uint32_t offset = 0;    // of the first record header in the stream
    std::uint32_t nrec = 0;
    // Seconds since 1985-01-01, zone unknown; ltime's meaning is unknown.
    std::uint32_t ltime = 0, atime = 0, mtime = 0, ctime = 0;
    std::vector<ArchiveRecord> records;
    std::vector<ArchiveLink> links;
};

// A packed archive read whole. The records point into stream, so an Archive moves but is not
// copied.
struct Archive {
    Archive() = default;
    Archive(Archive&&) = default;
    Archive& operator=(Archive&&) = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    ArchiveCarrier carrier;
    ArchiveHeader header;
    std::vector<unsigned char> stream; // decompressed
    std::vector<ArchiveObject> objects;
    // Set when reading failed because the declared stream is larger than the limit: a refusal,
    // not damage.
    bool refused = false;
    // Set by salvage_archive when the stream did not decode whole or its CRC did not match:
    // then no record is verified.
    bool unverified = false;

    const TronName& name() const { return carrier.name; }
    std::uint32_t time() const { return header.time; }
    const unsigned char* root_extension() const { return stream.data(); }
    // The root extension's size, or what decoded of it.
    std::size_t root_extension_size() const {
        return header.ext_size < stream.size() ? header.ext_size : stream.size();
    }
};

// Reads the archive of a TS_DFUSEN body: decompresses its stream (at most limit bytes), checks
// its CRC and that every size, offset and link fits. false with a message in error when it does
// not; out.refused tells a stream over the limit from a damaged one.
bool read_archive(const unsigned char* body, std::size_t size, Archive& out, std::string& error,
                  std::uint32_t limit = kMaxArchiveStream);

// What salvage_archive could not read, one line each (what and why), and how far the stream
// decoded.
struct SalvageReport {
    std::size_t decoded = 0;
    bool crc_matches = false;
    std::vector<std::string> lost;
};

// Reads what a damaged archive still holds: the stream as far as it decodes (at most limit
// bytes), the object headers that lie inside it, and of each object the records that lie
// wholly inside it and whose headers are consistent (a link to an object whose header did not
// decode is not). out.unverified is set when the CRC does not match, which covers the whole
// stream alone. false with a message in error when not even the global header can be read, or
// the method is unknown, or the stream is over the limit (out.refused).
bool salvage_archive(const unsigned char* body, std::size_t size, Archive& out,
                     SalvageReport& report, std::string& error,
                     std::uint32_t limit = kMaxArchiveStream);

// The archive part of the listing: its name, time and header fields, then each object with its
// fields, records and links. Names in UTF-8 (utf8) or Shift_JIS.
void list_archive(const Archive& archive, bool utf8, Writer& out);

// The text of each object's TAD records in archive order, each object under a line
// "== NN NAME ==", through the text view with its options; codes with no Unicode form are added
// to *unmapped. at_line_start tells whether what out holds so far ends a line; returns whether
// the text written ends one.
bool text_archive(const Archive& archive, bool at_line_start, Writer& out,
                  const dump::Options& options = {}, std::uint64_t* unmapped = nullptr);

// What makes the objects' TAD records no well-formed TAD streams, one line each, prefixed with
// the object and record; returns how many there are.
int check_archive_records(const Archive& archive, Writer& out);

// Names: a TRON string in UTF-8 (a code with no character becomes U+3013, the geta mark), in
// the console's encoding, and the folder an object unpacks to ("NN-NAME", NAME free of '/',
// NUL and control characters, never "." or "..").
std::string name_utf8(const TronName& name);
// The codes of a UTF-8 name, each character through the same table; false when a character has
// no code or the text is no UTF-8.
bool name_from_utf8(const std::string& utf8, TronName& name);
// Whether name_utf8 of the name, read back, gives the field whole (its trailing zeros aside).
bool name_is_exact(const TronName& field);
void put_name(const TronName& name, bool utf8, Writer& out);
std::string object_folder(const ArchiveObject& object);
std::string folder_name(std::size_t index, const std::string& name_utf8);
std::string record_file(const ArchiveObject& object, const ArchiveRecord& record);

// A time of the archive: the stored seconds and the date they give from 1985-01-01 counted as
// UTC ("2025-10-19 01:02:07").
std::string archive_date(std::uint32_t seconds);

} // namespace morvel::tad
