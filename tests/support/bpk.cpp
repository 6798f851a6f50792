/*
 * Builds BPK archives in memory as test fixtures, each wrapped in a small TAD stream. bpk_image()
 * lays out a described archive as one uncompressed stream and notes where each record's bytes lie,
 * bpk_data() stores or compresses that stream, and bpk_file_of_data() puts the headers around the
 * result. Overrides replace single header fields while the data stays as it is. The -lh5- steps
 * run the external jlha program in a temporary folder and throw when it fails.
 */
#include "tests/support/bpk.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "tests/support/cli.h"
#include "tests/support/harness.h"

namespace {

void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
// The casts keep bytes from 0x80 up from being sign-extended. The caller makes sure that at + 1
// lies within s.
unsigned get16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
std::uint32_t get32(const std::string& s, std::size_t at) {
    return get16(s, at) | static_cast<std::uint32_t>(get16(s, at + 2)) << 16;
}

// A name field of width codes, zero padded.
void put_name(std::string& s, const TronCodes& name, std::size_t width) {
    for (std::size_t i = 0; i < width; i++) put16(s, i < name.size() ? name[i] : 0);
}

std::string jlha_program() {
    const std::string jlha = MORVEL_JLHA;
    if (jlha.empty())
        throw std::runtime_error("jlha (Debian: jlha-utils) is needed for -lh5- fixtures");
    return jlha;
}

// Must equal the bytes object_header() appends, 40 for the name and 56 for the other fields, since
// bpk_image() computes the record offsets from it.
constexpr std::size_t kObjectHeaderSize = 96;

std::string object_header(const BpkObject& o, std::uint32_t offset) {
    std::uint32_t links = 0, data_size = 0;
    for (const BpkRecord& r : o.records) {
        // Links (type 0) are only counted: their bytes stay out of data_size, though the record
        // count written below includes them.
        if (r.type == 0) {
            links++;
        } else {
            data_size += static_cast<std::uint32_t>(r.bytes.size());
        }
    }
    std::string h;
    put16(h, o.type);
    put16(h, o.atype);
    put_name(h, o.name, 20);
    put16(h, static_cast<std::uint16_t>(o.original_id));
    put16(h, 0); // compression method of the object
    put32(h, 0); // its sizes
    put32(h, 0);
    for (int i = 0; i < 4; i++) put16(h, 0); // reserved
    put16(h, links);
    put16(h, 0); // its crc
    put32(h, data_size);
    put32(h, offset);
    put32(h, static_cast<std::uint32_t>(o.records.size()));
    put32(h, o.ltime);
    put32(h, o.atime);
    put32(h, o.mtime);
    put32(h, o.ctime);
    return h;
}

} // namespace

TronCodes tron(const std::string& ascii) {
    TronCodes codes;
    for (char c : ascii) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            // ORing with 0x2300 gives the JIS X 0208 code of a digit or letter: 'A' (0x41) becomes
            // 0x2341.
            codes.push_back(static_cast<std::uint16_t>(0x2300 | c));
        } else if (c == ' ') {
            codes.push_back(0x2121);
        } else if (c == '.') {
            codes.push_back(0x2125);
        } else if (c == '/') {
            codes.push_back(0x213F);
        } else if (c == '-') {
            codes.push_back(0x215D);
        } else {
            throw std::invalid_argument(std::string("tron: no code for ") + c);
        }
    }
    return codes;
}

BpkRecord bpk_link(std::uint16_t target, const TronCodes& name) {
    BpkRecord r;
    r.type = 0;
    // The name (40 bytes), the target and the five words after it make 52 bytes, the length
    // bpk_sample() writes ahead of its root link.
    put_name(r.bytes, name, 20);
    put16(r.bytes, target);
    for (unsigned a : {0x000Eu, 0u, 0x8000u, 0x0003u, 0x8000u}) put16(r.bytes, a);
    return r;
}

// Writes assembler source and assembles it in memory. The text may hold only characters tron()
// knows, and an assembly error throws.
std::string bpk_document(const std::string& ascii_text, int vobjs) {
    std::string src = "SET TS_INFO\nSET TS_TEXT\nBEGIN TCODE\n";
    char code[8];
    int on_line = 0;
    for (std::uint16_t c : tron(ascii_text)) {
        std::snprintf(code, sizeof code, "0x%04X", c);
        src += code;
        // Twelve codes of seven characters make a line of 84, below the 119 bytes at which the
        // assembler's reader splits a line.
        src += ++on_line % 12 == 0 ? "\n" : " ";
    }
    src += "PAR\nEND TCODE\n";
    for (int v = 0; v < vobjs; v++) {
        // A virtual object's frame, height, title size, four colours and 32 bytes of data.
        src += "BEGIN SEGMENT\nID:                              TS_VOBJ\n"
               "LEN:                             62\nBEGIN ARRAY\n";
        // These 15 words and the 16 below make 31 words, the 62 bytes given as LEN, so a change to
        // either list must change LEN too.
        src += std::to_string(10 * v) + " 0 " + std::to_string(10 * v + 200) +
               " 20 160 0x18 0 0x1000 0 0x1000 0 0x1000 0xFFFF 0x10FF 32\n";
        for (int w = 0; w < 16; w++) src += std::to_string(w) + " ";
        src += "\nEND ARRAY\nEND SEGMENT\n";
    }
    src += "SET TS_TEXTEND\n";
    Assembled a = assemble_text(src);
    if (a.err_cnt != 0) throw std::runtime_error("bpk_document: " + a.console);
    return a.out;
}

BpkImage bpk_image(const BpkArchive& archive) {
    BpkImage image;
    image.name = archive.name;
    image.time = archive.time;
    image.nfiles = static_cast<std::uint16_t>(archive.objects.size());
    image.ext_size = static_cast<std::uint32_t>(archive.root_extension.size());
    std::string headers, records;
    // The headers come before all records, so the first record header lies past the extension and
    // every object header. For bpk_sample() that is 56 + 96 * 5 = 536.
    const std::size_t first = archive.root_extension.size() + kObjectHeaderSize * image.nfiles;
    for (const BpkObject& o : archive.objects) {
        headers += object_header(o, static_cast<std::uint32_t>(first + records.size()));
        image.offsets.emplace_back();
        for (const BpkRecord& r : o.records) {
            put16(records, static_cast<std::uint16_t>(r.type));
            put16(records, r.subtype);
            put32(records, static_cast<std::uint32_t>(r.bytes.size()));
            // Taken after the 8-byte record header, so it points at the record's bytes, while the
            // offset in the object header points at the first record header: 544 against 536 in
            // bpk_sample().
            image.offsets.back().push_back(first + records.size());
            records += r.bytes;
        }
    }
    image.stream = archive.root_extension + headers + records;
    return image;
}

std::string bpk_data(const std::string& stream, BpkMethod method) {
    return method == BpkMethod::stored ? stream : lh5_compress(stream);
}

std::string bpk_file(const BpkImage& image, BpkMethod method, const BpkOverrides& overrides) {
    return bpk_file_of_data(image, method == BpkMethod::stored ? 0 : 5,
                            bpk_data(image.stream, method), overrides);
}

std::string bpk_file_of_data(const BpkImage& image, std::uint16_t method, const std::string& data,
                             const BpkOverrides& o) {
    std::string global;
    global += '\x01';
    global += '\xFA';
    put16(global, 0x0100);
    // The checksum and orig_size describe the uncompressed stream, comp_size the data as it lies
    // in the file.
    put16(global, o.crc.value_or(bpk_crc16(image.stream)));
    put16(global, image.nfiles);
    put16(global, o.method.value_or(method));
    put32(global, image.time);
    put32(global, 0); // file size: meaning unknown
    put32(global, o.orig_size.value_or(static_cast<std::uint32_t>(image.stream.size())));
    put32(global, o.comp_size.value_or(static_cast<std::uint32_t>(data.size())));
    put32(global, image.ext_size);

    std::string body;
    for (unsigned v : {0u, 94u, 274u, 116u}) put16(body, v); // view
    put16(body, 0);                                          // chsz
    for (std::uint32_t c : {0x10000000u, 0x10FF9900u, 0x10000000u}) put32(body, c);
    put16(body, 10); // pict
    for (unsigned a : {0x8000u, 0xC003u, 0x8000u}) put16(body, a);
    put_name(body, image.name, 16);
    // Counts the 30 bytes of global and the data, but not the padding byte that may be added
    // further down.
    put32(body, o.dlen.value_or(static_cast<std::uint32_t>(global.size() + data.size())));
    body += global + data;

    std::string file = hex_bytes("E0 FF 06 00 00 00 00 00 21 01");
    file += hex_bytes("E3 FF 18 00 00 00 5E 00 12 01 74 00 00 00 5E 00 12 01 74 00 88 FF 88 FF "
                      "00 00 00 00");
    // Padded before the segment length is written, so that length counts the extra byte. The 96
    // bytes ahead of the data are even, so without word_padding data of odd size gives a segment
    // of odd length.
    if (o.word_padding && body.size() % 2 != 0) body += '\0';
    file += hex_bytes("E7 FF FF FF");
    put32(file, static_cast<std::uint32_t>(body.size()));
    file += body;
    file += hex_bytes("E4 FF 00 00");
    return file;
}

std::uint16_t bpk_crc16(const std::string& bytes) {
    // A CRC-16 with the reflected polynomial 0xA001, low bit first, starting from 0: no bytes give
    // 0, the single byte 0x01 gives 0xC0C1.
    unsigned crc = 0;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int bit = 0; bit < 8; bit++) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return static_cast<std::uint16_t>(crc);
}

std::string lh5_compress(const std::string& bytes) {
    TempDir dir;
    dir.write("s.bin", bytes);
    // Add with the -lh5- method; jlha writes a level 2 header.
    CliResult r = run_in(dir, jlha_program(), {"ao5", "t.lzh", "s.bin"});
    if (r.status != 0) throw std::runtime_error("jlha failed: " + r.out + r.err);
    const std::string lzh = dir.read("t.lzh");
    // The method id sits at bytes 2 to 6. An archiver may store data that does not shrink under
    // another method, and such output must not pass for -lh5-.
    if (lzh.size() < 22 || lzh.compare(2, 5, "-lh5-") != 0)
        throw std::runtime_error("jlha did not compress with -lh5-");
    const unsigned level = static_cast<unsigned char>(lzh[20]);
    // A level 2 header starts with its whole size in 16 bits; the size byte of a level 0 header
    // leaves out itself and the checksum byte, hence the + 2.
    const std::size_t header = level == 2 ? get16(lzh, 0) : static_cast<unsigned char>(lzh[0]) + 2u;
    if (level == 1) throw std::runtime_error("jlha wrote a level 1 header");
    return lzh.substr(header, get32(lzh, 7));
}

std::string lh5_extract(const std::string& raw, std::size_t size, std::uint16_t crc) {
    const std::string name = "s.bin";
    std::string h = "-lh5-";
    put32(h, static_cast<std::uint32_t>(raw.size()));
    put32(h, static_cast<std::uint32_t>(size));
    put32(h, 0x5A210000); // a DOS date and time
    h += '\x20';          // attribute
    h += '\x00';          // header level
    h += static_cast<char>(name.size());
    h += name;
    put16(h, crc);
    // The checksum is the sum of the bytes of h modulo 256. The size byte (27 here) and the
    // checksum go in front of h and are counted in neither.
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    std::string lzh;
    lzh += static_cast<char>(h.size());
    lzh += static_cast<char>(sum & 0xFF);
    lzh += h + raw;
    lzh += '\0';
    TempDir dir;
    dir.write("t.lzh", lzh);
    CliResult r = run_in(dir, jlha_program(), {"x", "t.lzh"});
    if (r.status != 0 || !dir.exists(name))
        throw std::runtime_error("jlha could not extract: " + r.out + r.err);
    return dir.read(name);
}

std::vector<BpkRecordBytes> bpk_records(const BpkArchive& archive) {
    std::vector<BpkRecordBytes> all;
    for (std::size_t k = 0; k < archive.objects.size(); k++)
        for (std::size_t r = 0; r < archive.objects[k].records.size(); r++)
            all.push_back({k, r, archive.objects[k].records[r].bytes});
    return all;
}

BpkArchive bpk_sample() {
    BpkArchive a;
    a.name = tron("SAMPLE ARCHIVE");
    a.time = 1287450127;
    // The root extension: a marker, its length, and a link to the first object.
    put16(a.root_extension, 1);
    put16(a.root_extension, 52);
    a.root_extension += bpk_link(0).bytes;

    BpkObject index;
    index.name = tron("INDEX");
    index.original_id = 6315;
    index.atime = index.mtime = index.ctime = 1287449960;
    // The length passed with the escaped literal keeps its zero byte, which would otherwise end
    // the string after three bytes.
    index.records = {
        bpk_link(1),
        bpk_link(3),
        {1, 0, bpk_document("Index of the archive", 2)},
        {5, 0, std::string("\x49\x02\x4D\x00\x44\x0A\x39\x06", 8) + std::string(8, '\0')},
        {8, 0, std::string(96, '\x07')}};
    BpkObject up; // a name that looks like a path out of the folder
    up.name = tron("../x");
    up.records = {bpk_link(0), {1, 0, bpk_document("Up one level", 1)}};
    BpkObject ascii; // the same name in ASCII values, which are no JIS X 0208 codes
    ascii.name = {0x002E, 0x002E, 0x002F, 0x0078, 0x0001};
    ascii.records = {{1, 3, bpk_document("Raw codes in the name")}};
    BpkObject slash;
    slash.name = tron("a/b");
    slash.records = {bpk_link(0), {1, 0, bpk_document("Slash 2026", 1)}};
    // As it comes last and has no record, the offset in its header equals the size of the stream.
    BpkObject empty; // no name and no record
    a.objects = {index, up, ascii, slash, empty};
    return a;
}

// Throws when jlha is not available, even for a caller that wants only the stored files, since the
// list is built as a whole.
std::vector<BpkFixture> bpk_good_fixtures() {
    const BpkImage sample = bpk_image(bpk_sample());
    BpkArchive big;
    big.name = tron("BIG");
    BpkObject doc;
    doc.name = tron("LONG TEXT");
    std::string text;
    // 10007 is prime and i stays below it, so the numbers all differ: 0, 7919, 5831 and so on. At
    // 7 or more characters a step, the text takes over 42000 bytes.
    for (int i = 0; i < 3000; i++) text += "Line " + std::to_string(i * 7919 % 10007) + " ";
    doc.records = {{1, 0, bpk_document(text)}};
    big.objects = {doc};
    return {
        {"sample-stored", bpk_file(sample, BpkMethod::stored)},
        {"sample-lh5", bpk_file(sample, BpkMethod::lh5)},
        {"empty-stored", bpk_file(bpk_image(BpkArchive{}), BpkMethod::stored)},
        {"big-lh5", bpk_file(bpk_image(big), BpkMethod::lh5)},
    };
}
