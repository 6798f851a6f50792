// Building packed archives for the tests and the fuzzer's seeds: objects and their records are
// laid out as the archive's stream, and the stream is stored or compressed with "-lh5-" by
// jlha (Debian jlha-utils), whose .lzh member is taken apart for its raw compressed data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using TronCodes = std::vector<std::uint16_t>;

// ASCII letters, digits, space and . / - as their full-width JIS X 0208 codes.
TronCodes tron(const std::string& ascii);

struct BpkRecord {
    std::int16_t type = 1;
    std::uint16_t subtype = 0;
    std::string bytes;
};

struct BpkObject {
    TronCodes name;
    std::uint16_t type = 0x1000, atype = 0x0001;
    std::int16_t original_id = 0;
    std::uint32_t ltime = 0xFFFFFFFF, atime = 0, mtime = 0, ctime = 0;
    std::vector<BpkRecord> records;
};

struct BpkArchive {
    TronCodes name;
    std::uint32_t time = 0;
    std::string root_extension;
    std::vector<BpkObject> objects;
};

// A link record (type 0) to the object of index target.
BpkRecord bpk_link(std::uint16_t target, const TronCodes& name = tron("LINK"));

// A TAD record assembled by morvel: a text of full-width characters (given in ASCII) with
// vobjs TS_VOBJ segments, one per link of its object.
std::string bpk_document(const std::string& ascii_text, int vobjs = 0);

// The archive's decompressed stream and where each record's data lies in it.
struct BpkImage {
    std::string stream;
    TronCodes name;
    std::uint32_t time = 0;
    std::uint16_t nfiles = 0;
    std::uint32_t ext_size = 0;
    std::vector<std::vector<std::size_t>> offsets; // [object][record]
};
BpkImage bpk_image(const BpkArchive& archive);

enum class BpkMethod { stored, lh5 };

// Fields of the global header and the carrier written as given instead of as computed.
struct BpkOverrides {
    std::optional<std::uint16_t> crc;
    std::optional<std::uint16_t> method;
    std::optional<std::uint32_t> orig_size;
    std::optional<std::uint32_t> comp_size;
    std::optional<std::uint32_t> dlen;
    // An odd carrier body gets a zero byte after its data (outside dlen), so that the segment
    // holds whole words.
    bool word_padding = false;
};

// The stream as stored in the carrier (itself, or its raw -lh5- data).
std::string bpk_data(const std::string& stream, BpkMethod method);

// A whole file: TS_INFO, TS_FIG, the TS_DFUSEN carrier with its global header and data, and
// TS_FIGEND.
std::string bpk_file(const BpkImage& image, BpkMethod method, const BpkOverrides& overrides = {});
// The same with data already made by bpk_data.
std::string bpk_file_of_data(const BpkImage& image, std::uint16_t method, const std::string& data,
                             const BpkOverrides& overrides = {});

// Where the TS_DFUSEN body and its data start in a file made by bpk_file.
constexpr std::size_t kBpkBodyOffset = 46;
constexpr std::size_t kBpkDataOffset = kBpkBodyOffset + 96;

// CRC-16/ARC, computed bit by bit (independent of the reader's table).
std::uint16_t bpk_crc16(const std::string& bytes);

// The raw -lh5- data of bytes: jlha compresses them into an .lzh, whose member header is
// dropped. Throws when jlha is missing or did not use -lh5-.
std::string lh5_compress(const std::string& bytes);

// Decompresses raw -lh5- data with jlha, independently of the reader: wraps it in a one-member
// .lzh (level 0 header, the given size and CRC) and extracts that. Throws when jlha fails.
std::string lh5_extract(const std::string& raw, std::size_t size, std::uint16_t crc);

// Every record byte of the image: object index, record index, data.
struct BpkRecordBytes {
    std::size_t object, record;
    std::string bytes;
};
std::vector<BpkRecordBytes> bpk_records(const BpkArchive& archive);

// A set of archives for the tests and the fuzzer: name -> file bytes.
struct BpkFixture {
    std::string name;
    std::string file;
};
// Well-formed archives in both methods, with links, awkward names and no objects.
std::vector<BpkFixture> bpk_good_fixtures();
// The archive every fixture is made from: three documents linked to each other, a record of
// another type, a hostile name.
BpkArchive bpk_sample();
