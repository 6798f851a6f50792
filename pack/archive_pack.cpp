// The folder is read in two steps: index.json into the objects and records to write (each
// field checked, with the JSON path of the first that is wrong), then the records' files. The
// archive is then laid out as the reader expects it, field by field.
#include "pack/archive_pack.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "archive/crc16.h"
#include "pack/lh5_encode.h"
#include "sys/safe_file.h"
#include "unpack/archive_unpack.h"
#include "unpack/base64.h"

namespace morvel::pack {

namespace {

using Json = nlohmann::ordered_json;
using tad::TronName;

// The sizes below must agree with what the writers append. kObjectHeaderSize is the sum of
// object_header's fields, 96 bytes with a 40-byte name, and kLinkSize is a 40-byte name, the
// target word at offset 40 and five attribute words: 40 + 2 + 10 = 52. layout_stream computes
// offsets from them before writing, so a field added to a writer without changing its constant
// shifts every offset stored.
constexpr std::size_t kArchiveNameCodes = 16;
constexpr std::size_t kObjectNameCodes = 20;
constexpr std::size_t kObjectHeaderSize = 96;
constexpr std::size_t kRecordHeaderSize = 8;
constexpr std::size_t kLinkSize = 52;
constexpr std::size_t kLinkTargetOffset = 40;
// The object count is written as a 16-bit word, so 65535 is the most it can state. Explicit
// indexes stop at 65534 for the same bound.
constexpr std::size_t kMaxObjects = 65535;
constexpr long kMaxLinks = 32767; // f_nlink is a signed word

// The values of a folder that does not give them: those of the archives seen.
constexpr std::uint8_t kHeaderBytes[2] = {0x01, 0xFA};
constexpr std::uint16_t kHeaderVersion = 0x0100;
constexpr std::uint32_t kFileSize = 0;
constexpr std::int16_t kView[4] = {0, 94, 274, 116};
constexpr std::uint32_t kColors[3] = {0x10000000, 0x10FF9900, 0x10000000};
constexpr std::uint16_t kPict = 10;
constexpr std::uint16_t kArchiveAppl[3] = {0x8000, 0xC003, 0x8000};
constexpr std::uint16_t kObjectType[2] = {0x1000, 0x0001};
constexpr std::uint32_t kLtime = 0xFFFFFFFF;
// "Ｂ－ｒｉｇｈｔ／Ｖ", the file-system name of every link seen.
const TronName kLinkName = {0x2342, 0x215D, 0x2372, 0x2369, 0x2367, 0x2368, 0x2374, 0x213F, 0x2356};
constexpr std::uint16_t kLinkAttributes[5] = {0x000E, 0, 0x8000, 0x0003, 0x8000};
constexpr std::uint16_t kRootLinkAttributes[5] = {0, 0, 0x8000, 0x0003, 0x8000};

// Appends the low 16 bits with the low byte first, so 0x1234 becomes 34 12. Higher bits are
// dropped without notice, so callers must have checked the range. The bytes are written one by
// one, which makes the result independent of the host's byte order.
void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
// Writes exactly width codes: a shorter name is filled with zeros and a longer one would be cut.
// IndexReader::name refuses names over the width, so the cut is not reached for names from the
// index.
void put_name(std::string& s, const TronName& name, std::size_t width) {
    for (std::size_t i = 0; i < width; i++) put16(s, i < name.size() ? name[i] : 0);
}

// One record as it will stand in the stream. While the index is read, target is a folder index;
// resolve_links then writes the object's position into bytes and leaves target as it was. For a
// link, path is moved to the place that gave the target, so a later error points there.
struct Record {
    std::int16_t type = 1;
    std::uint16_t subtype = 0;
    std::string bytes;
    long target = -1;     // a link's target, as the folder's index of it
    bool missing = false; // a link marked as leading out of the folder
    std::string path;     // of the record in index.json
};

// An object with its header fields. The signed 16-bit members also accept values up to 0xFFFF:
// 65535 is stored as -1 and written back as FF FF. The link count, data size and offset are not
// kept here, because object_header derives them or is given them.
struct Object {
    long index = 0;
    TronName name;
    std::uint16_t type = kObjectType[0], atype = kObjectType[1];
    std::int16_t original_id = 0, method = 0, crc = 0;
    std::uint32_t orig_size = 0, comp_size = 0;
    std::int16_t reserved[4] = {};
    std::uint32_t times[4] = {};
    std::vector<Record> records;
    std::string path;
};

// The whole archive before it is serialized. Each member starts with the value used when
// index.json is silent, and the readers overwrite just the keys that are present. has_root is
// separate from root so that an empty extension given by the folder is still taken as given.
struct Layout {
    TronName name;
    std::uint32_t time = 0;
    std::uint8_t bytes[2] = {kHeaderBytes[0], kHeaderBytes[1]};
    std::uint16_t version = kHeaderVersion;
    std::uint32_t file_size = kFileSize;
    std::int16_t view[4] = {kView[0], kView[1], kView[2], kView[3]};
    std::uint16_t chsz = 0;
    std::uint32_t colors[3] = {kColors[0], kColors[1], kColors[2]};
    std::uint16_t pict = kPict;
    bool has_root = false;
    std::string root;
    std::vector<Object> objects;
};

// Reads index.json, keeping the first error with the file and the JSON path.
class IndexReader {
  public:
    IndexReader(Folder& folder, const std::string& dir, const PackOptions& options,
                std::vector<std::string>& notes)
        : folder_(folder), dir_(dir), index_path_(dir + "/index.json"), options_(options),
          notes_(notes) {}

    // error is touched only on failure. The reading methods return false as soon as something is
    // wrong and their callers pass that on at once, so error_ holds the first fault found. out may
    // then be partly filled and must not be used.
    bool read(Layout& out, std::string& error) {
        const bool ok = read_all(out);
        if (!ok) error = error_;
        return ok;
    }

  private:
    bool fail(const std::string& path, const std::string& what) {
        error_ = index_path_ + ": " + (path.empty() ? "" : path + ": ") + what;
        return false;
    }

    // An integer within [low, high], or the default when the key is absent.
    template <typename T>
    bool number(const Json& parent, const char* key, const std::string& path, std::int64_t low,
                std::int64_t high, T& out) {
        // An absent key leaves out as the caller set it, so defaults have to be stored before the
        // call. contains is also false when parent is not an object, so a caller must check the
        // parent's type itself.
        if (!parent.contains(key)) return true;
        return number_of(parent[key], join(path, key), low, high, out);
    }
    template <typename T>
    bool number_of(const Json& j, const std::string& path, std::int64_t low, std::int64_t high,
                   T& out) {
        if (!j.is_number_integer())
            return fail(path, "an integer is expected, not " + std::string(j.type_name()));
        std::int64_t v = 0;
        bool inside = true;
        // The parser keeps non-negative integers as unsigned 64-bit. They are compared with high
        // before the conversion to signed, since 18446744073709551615 would otherwise turn into -1
        // and pass where negative values are allowed. A number such as 1.0 was already refused
        // above, being a float.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            inside = u <= static_cast<std::uint64_t>(high);
            v = inside ? static_cast<std::int64_t>(u) : 0;
        } else {
            v = j.get<std::int64_t>();
        }
        if (!inside || v < low || v > high)
            return fail(path, j.dump() + " is outside " + std::to_string(low) + " ... " +
                                  std::to_string(high));
        out = static_cast<T>(v);
        return true;
    }
    // An array of exactly n integers within [low, high].
    template <typename T>
    bool numbers(const Json& parent, const char* key, const std::string& path, std::size_t n,
                 std::int64_t low, std::int64_t high, T* out) {
        if (!parent.contains(key)) return true;
        const Json& j = parent[key];
        const std::string at = join(path, key);
        if (!j.is_array() || j.size() != n)
            return fail(at, "an array of " + std::to_string(n) + " integers is expected");
        // Elements are stored as they are checked, so a bad third element leaves the first two
        // changed in out. That does no harm because the failure ends the whole read.
        for (std::size_t i = 0; i < n; i++)
            if (!number_of(j[i], at + "[" + std::to_string(i) + "]", low, high, out[i]))
                return false;
        return true;
    }
    static std::string join(const std::string& path, const char* key) {
        return path.empty() ? key : path + "." + key;
    }

    // A name: its codes when the index gives them and they still read as its text, else the
    // text through the code table.
    bool name(const Json& parent, const char* key, const char* codes_key, const std::string& path,
              std::size_t width, TronName& out) {
        std::string text;
        const bool has_text = parent.contains(key);
        if (has_text) {
            if (!parent[key].is_string()) return fail(join(path, key), "a string is expected");
            text = parent[key].get<std::string>();
        }
        if (parent.contains(codes_key)) {
            const Json& j = parent[codes_key];
            const std::string at = join(path, codes_key);
            if (!j.is_array() || j.size() > width)
                return fail(at,
                            "an array of at most " + std::to_string(width) + " codes is expected");
            TronName codes(j.size());
            for (std::size_t i = 0; i < j.size(); i++)
                if (!number_of(j[i], at + "[" + std::to_string(i) + "]", 0, 0xFFFF, codes[i]))
                    return false;
            // The comparison stops at the first zero code, as zeros are the field's padding, but
            // the codes are kept whole, including whatever follows that zero.
            TronName upto;
            for (std::uint16_t c : codes) {
                if (c == 0) break;
                upto.push_back(c);
            }
            // Codes win when there is no text or when they still decode to it, which preserves
            // codes that the text alone might not reproduce. If someone edited the text and left
            // the old codes, the two differ and the text is converted instead. The codes are
            // range-checked in either case, so a bad code is an error even when the text would
            // have been used.
            if (!has_text || tad::name_utf8(upto) == text) {
                out = codes;
                return true;
            }
        }
        if (!tad::name_from_utf8(text, out))
            return fail(join(path, key), "\"" + text + "\" has a character TRON code cannot hold");
        if (out.size() > width)
            return fail(join(path, key), "\"" + text + "\" has " + std::to_string(out.size()) +
                                             " characters, more than the " + std::to_string(width) +
                                             " of its field");
        return true;
    }

    // The order matters: the archive's time is settled before the objects, which take it as their
    // default, and the extra-file check and link resolution come last because they need the
    // complete set of files and objects.
    bool read_all(Layout& out) {
        std::string text, reason;
        if (!folder_.read("index.json", text, reason)) return fail("", reason);
        Json index;
        try {
            index = Json::parse(text);
        } catch (const Json::exception& e) { // a syntax error, or a number out of range
            const std::string what = e.what();
            // The library's messages begin with a bracketed identifier, as in
            // "[json.exception.parse_error.101] ...", and the text after "] " is what the user
            // needs.
            const std::size_t cut = what.find("] ");
            return fail("", "invalid JSON: " +
                                (cut == std::string::npos ? what : what.substr(cut + 2)));
        }
        if (!index.is_object()) return fail("", "a JSON object is expected at the top");
        if (!read_format(index)) return false;
        out.time = options_.now;
        if (!name(index, "name", "nameCodes", "", kArchiveNameCodes, out.name) ||
            !number(index, "time", "", 0, UINT32_MAX, out.time))
            return false;
        if (!read_header(index, out) || !read_carrier(index, out)) return false;
        if (index.contains("rootExtension")) {
            const Json& j = index["rootExtension"];
            if (!j.is_string() || !tad::base64_decode(j.get<std::string>(), out.root))
                return fail("rootExtension", "base64 text is expected");
            out.has_root = true;
        }
        if (index.contains("objects") && !index["objects"].is_array())
            return fail("objects", "an array is expected");
        const Json objects = index.value("objects", Json::array());
        if (objects.size() > kMaxObjects)
            return fail("objects", std::to_string(objects.size()) + " objects, more than the " +
                                       std::to_string(kMaxObjects) + " an archive holds");
        std::set<long> seen;
        for (std::size_t k = 0; k < objects.size(); k++) {
            Object o;
            o.path = "objects[" + std::to_string(k) + "]";
            // The position is the default index, and it shares one number space with explicit
            // ones. With a first object of index 1 and a second without any, the second also gets
            // 1 and is refused as a duplicate.
            o.index = static_cast<long>(k);
            if (!read_object(objects[k], out.time, o)) return false;
            if (!seen.insert(o.index).second)
                return fail(o.path + ".index", "index " + std::to_string(o.index) +
                                                   " is given to an earlier object too");
            out.objects.push_back(std::move(o));
        }
        return check_extra_files() && resolve_links(out);
    }

    bool read_format(const Json& index) {
        if (!index.contains("format")) return true; // the first version, or written by hand
        const Json& f = index["format"];
        // A missing name becomes a null value, which differs from the expected string, so a format
        // object without a name is refused as well.
        if (!f.is_object() || f.value("name", Json()) != tad::kIndexFormat)
            return fail("format", std::string("{\"name\": \"") + tad::kIndexFormat +
                                      "\", \"version\": N} is expected");
        int version = 0;
        if (!number(f, "version", "format", 1, INT_MAX, version)) return false;
        if (version > tad::kIndexVersion)
            return fail("format.version",
                        "version " + std::to_string(version) + " is newer than the " +
                            std::to_string(tad::kIndexVersion) + " tadpack reads");
        return true;
    }

    bool read_header(const Json& index, Layout& out) {
        if (!index.contains("header")) return true;
        const Json& h = index["header"];
        if (!h.is_object()) return fail("header", "an object is expected");
        return numbers(h, "bytes", "header", 2, 0, 0xFF, out.bytes) &&
               number(h, "version", "header", 0, 0xFFFF, out.version) &&
               number(h, "fileSize", "header", 0, UINT32_MAX, out.file_size);
    }

    bool read_carrier(const Json& index, Layout& out) {
        if (!index.contains("carrier")) return true;
        const Json& c = index["carrier"];
        if (!c.is_object()) return fail("carrier", "an object is expected");
        return numbers(c, "view", "carrier", 4, INT16_MIN, INT16_MAX, out.view) &&
               number(c, "chsz", "carrier", 0, 0xFFFF, out.chsz) &&
               numbers(c, "colors", "carrier", 3, 0, UINT32_MAX, out.colors) &&
               number(c, "pict", "carrier", 0, 0xFFFF, out.pict);
    }

    bool read_object(const Json& j, std::uint32_t time, Object& o) {
        if (!j.is_object()) return fail(o.path, "an object is expected");
        // Defaults go in first, because numbers leaves the array alone when "times" is absent. The
        // first of the four gets its own fixed value and the other three the archive's time.
        o.times[0] = kLtime;
        o.times[1] = o.times[2] = o.times[3] = time;
        // The 16-bit fields take both the signed and the unsigned spelling of a word: -1 and 65535
        // both pass and end as the same two bytes.
        constexpr std::int64_t kWordLow = INT16_MIN, kWordHigh = 0xFFFF;
        if (!number(j, "index", o.path, 0, kMaxObjects - 1, o.index) ||
            !name(j, "name", "nameCodes", o.path, kObjectNameCodes, o.name))
            return false;
        std::uint16_t type[2] = {o.type, o.atype};
        if (!numbers(j, "type", o.path, 2, 0, 0xFFFF, type) ||
            !numbers(j, "times", o.path, 4, 0, UINT32_MAX, o.times) ||
            !number(j, "origId", o.path, kWordLow, kWordHigh, o.original_id) ||
            !number(j, "compMethod", o.path, kWordLow, kWordHigh, o.method) ||
            !number(j, "origSize", o.path, 0, UINT32_MAX, o.orig_size) ||
            !number(j, "compSize", o.path, 0, UINT32_MAX, o.comp_size) ||
            !numbers(j, "reserved", o.path, 4, kWordLow, kWordHigh, o.reserved) ||
            !number(j, "crc", o.path, kWordLow, kWordHigh, o.crc))
            return false;
        o.type = type[0];
        o.atype = type[1];
        if (j.contains("records") && !j["records"].is_array())
            return fail(o.path + ".records", "an array is expected");
        if (j.contains("links") && !j["links"].is_array())
            return fail(o.path + ".links", "an array is expected");
        const Json records = j.value("records", Json::array());
        const Json links = j.value("links", Json::array());
        std::set<long> seen;
        std::size_t link = 0;
        // Entries of "links" carry no record number; they are matched by order to the records of
        // type 0. With record types 1, 0, 1, 0, links[0] belongs to records[1] and links[1] to
        // records[3]. Too few entries are refused inside the loop and leftover ones after it, so a
        // pairing that has slipped by a count is not accepted.
        for (std::size_t r = 0; r < records.size(); r++) {
            Record rec;
            rec.path = o.path + ".records[" + std::to_string(r) + "]";
            long index = static_cast<long>(r);
            // A record that is not an object passes here with its default index, since number
            // finds no key in it. The is_object tests that follow keep value from throwing on it,
            // and read_record then reports it with a proper message.
            if (!number(records[r], "index", rec.path, 0, UINT32_MAX, index)) return false;
            if (records[r].is_object() && !seen.insert(index).second)
                return fail(rec.path + ".index", "index " + std::to_string(index) +
                                                     " is given to an earlier record too");
            const Json* link_entry = nullptr;
            std::string link_path;
            if (records[r].is_object() && records[r].value("type", Json(1)) == 0 &&
                j.contains("links")) {
                if (link >= links.size())
                    return fail(o.path + ".links",
                                "fewer links than the object's link records (type 0)");
                link_path = o.path + ".links[" + std::to_string(link) + "]";
                // The pointer refers into the local copy links, so it is valid just within this
                // call; read_record uses it at once and keeps no pointer to it.
                link_entry = &links[link++];
            }
            if (!read_record(records[r], link_entry, link_path, rec)) return false;
            o.records.push_back(std::move(rec));
        }
        if (link < links.size())
            return fail(o.path + ".links[" + std::to_string(link) + "]",
                        "a link with no link record (type 0) in records");
        return true;
    }

    // A record's content comes from its file, from its link entry, or from both for a link. A
    // missing "file" is accepted only for type 0 with a link entry, and read_link relies on that
    // when it dereferences link without a file.
    bool read_record(const Json& j, const Json* link, const std::string& link_path, Record& r) {
        if (!j.is_object()) return fail(r.path, "an object is expected");
        if (!j.contains("type")) return fail(r.path, "its \"type\" is missing");
        if (!number(j, "type", r.path, INT16_MIN, INT16_MAX, r.type) ||
            !number(j, "subtype", r.path, 0, 0xFFFF, r.subtype))
            return false;
        const bool is_link = r.type == 0;
        if (j.contains("file")) {
            if (!j["file"].is_string()) return fail(r.path + ".file", "a string is expected");
            if (!read_file(j["file"].get<std::string>(), r)) return false;
        } else if (!is_link || link == nullptr) {
            return fail(r.path, "its \"file\" is missing");
        }
        if (is_link && !read_link(j, link, link_path, r)) return false;
        // The size is compared last, since a link without a file gets its bytes from read_link
        // just above. The key is optional and serves as a cross-check; the length written to the
        // archive is that of the bytes themselves.
        if (j.contains("size")) {
            std::uint32_t size = 0;
            if (!number(j, "size", r.path, 0, UINT32_MAX, size)) return false;
            if (size != r.bytes.size())
                return fail(r.path + ".size", std::to_string(size) + ", but its record holds " +
                                                  std::to_string(r.bytes.size()) + " bytes");
        }
        return true;
    }

    bool read_file(const std::string& file, Record& r) {
        std::string reason;
        if (!plain_path(file))
            return fail(r.path + ".file", "\"" + file + "\" is no path inside the folder");
        if (!folder_.read(file, r.bytes, reason)) {
            error_ = dir_ + "/" + file + " (" + r.path + ".file in index.json): " + reason;
            return false;
        }
        // A running total in 64 bits, with each record's 8-byte header, stops an oversized folder
        // before all its files are held in memory. A file listed by two records counts twice, as
        // it is written twice. Object headers, the root extension and links built without a file
        // are not counted here; layout_stream makes the full check.
        total_ += r.bytes.size() + kRecordHeaderSize;
        if (total_ > options_.limit)
            return fail(r.path, "the records come to more than the " +
                                    std::to_string(options_.limit) +
                                    " bytes of stream an archive may hold");
        // The path is stored as index.json spells it, and check_extra_files compares it with
        // folder + "/" + name. This works because plain_path has refused empty and "." parts:
        // "a//1.tad" would name the same file but not match "a/1.tad".
        files_.insert(file);
        return true;
    }

    // A link record: its own bytes or those its link entry gives, and its target.
    bool read_link(const Json& record, const Json* link, const std::string& link_path, Record& r) {
        if (link != nullptr && !link->is_object()) return fail(link_path, "an object is expected");
        if (!record.contains("file")) {
            TronName own = kLinkName;
            if ((link->contains("linkName") || link->contains("linkNameCodes")) &&
                !name(*link, "linkName", "linkNameCodes", link_path, kObjectNameCodes, own))
                return false;
            // This builds the full 52 bytes: name, a zero word holding the target's place, and the
            // attributes. The zero is overwritten by resolve_links, or the record is dropped
            // there.
            put_name(r.bytes, own, kObjectNameCodes);
            put16(r.bytes, 0);
            for (std::uint16_t a : kLinkAttributes) put16(r.bytes, a);
        } else if (r.bytes.size() < kLinkSize) {
            return fail(r.path + ".file", "a link record of " + std::to_string(r.bytes.size()) +
                                              " bytes (" + std::to_string(kLinkSize) +
                                              " expected)");
        }
        // Without a "links" key the target is taken from the record's own bytes, low byte first:
        // 05 01 at offset 40 means object 261. It is still an index of the folder, not a position.
        // Such a link cannot be marked missing, so its object must be present.
        if (link == nullptr) {
            const auto* b = reinterpret_cast<const unsigned char*>(r.bytes.data());
            r.target = b[kLinkTargetOffset] | b[kLinkTargetOffset + 1] << 8;
            r.path += ".file";
            return true;
        }
        if (!link->contains("target")) return fail(link_path, "its \"target\" is missing");
        // The entry's target takes precedence over the one in a file's bytes, which resolve_links
        // replaces.
        if (!number(*link, "target", link_path, 0, kMaxObjects - 1, r.target)) return false;
        const Json missing = link->value("missing", Json(false));
        if (!missing.is_boolean()) return fail(link_path + ".missing", "true or false is expected");
        r.missing = missing.get<bool>();
        r.path = link_path;
        return true;
    }

    // Accepts relative paths whose parts are all ordinary names: "3/0.tad" passes, while "", "/x",
    // "3/../x" and "3/" do not. A NUL is refused because it would end the path early when passed
    // as a C string.
    static bool plain_path(const std::string& file) {
        if (file.empty() || file.front() == '/') return false;
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = file.find('/', start);
            // On the last part slash is npos, and npos - start is still large enough for substr to
            // take all that remains.
            const std::string part = file.substr(start, slash - start);
            if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos)
                return false;
            if (slash == std::string::npos) return true;
            start = slash + 1;
        }
    }

    // True for digits followed by exactly .tad or .bin: "12.tad" matches, while ".tad", "a1.tad"
    // and "1.old.tad" do not. The first dot decides, so notes and backups with other names may lie
    // beside the records without being reported.
    static bool record_like(const std::string& name) {
        const std::size_t dot = name.find('.');
        if (dot == 0 || dot == std::string::npos) return false;
        for (std::size_t i = 0; i < dot; i++)
            if (name[i] < '0' || name[i] > '9') return false;
        const std::string ext = name.substr(dot);
        return ext == ".tad" || ext == ".bin";
    }

    // Every record file in the folders of the objects is one the index lists.
    bool check_extra_files() {
        // Two sources are joined: the folders of the listed files, at whatever depth, and the
        // visible folders at the top. The second catches a folder none of whose records the index
        // mentions. It would leave no trace in files_, and its records would be silently left out.
        std::set<std::string> folders;
        for (const std::string& f : files_)
            if (f.find('/') != std::string::npos) folders.insert(f.substr(0, f.rfind('/')));
        std::vector<std::string> top;
        if (folder_.list("", top)) {
            for (const std::string& name : top) {
                std::vector<std::string> inside;
                if (name[0] != '.' && folder_.list(name, inside)) folders.insert(name);
            }
        }
        for (const std::string& f : folders) {
            std::vector<std::string> names;
            if (!folder_.list(f, names)) continue;
            for (const std::string& n : names) {
                const std::string path = f + "/" + n;
                if (record_like(n) && files_.count(path) == 0) {
                    error_ = dir_ + "/" + path + ": a record file that index.json does not list";
                    return false;
                }
            }
        }
        return true;
    }

    // Links point at objects by the folder's indexes; in the archive, by position. A link to an
    // object the folder does not hold is dropped when marked missing, refused when not.
    bool resolve_links(Layout& out) {
        // Maps each folder index to its place in the archive. Objects with indexes 5 and 9 get
        // positions 0 and 1, so a link to 9 is written as 01 00. Indexes are unique by now, and
        // positions stay below 65535, so two bytes hold them.
        std::map<long, long> position;
        for (std::size_t k = 0; k < out.objects.size(); k++)
            position[out.objects[k].index] = static_cast<long>(k);
        for (Object& o : out.objects) {
            std::vector<Record> kept;
            long links = 0;
            for (Record& r : o.records) {
                if (r.type == 0) {
                    const auto found = position.find(r.target);
                    if (found == position.end()) {
                        if (!r.missing)
                            return fail(r.path, "a link to object " + std::to_string(r.target) +
                                                    ", which the folder does not hold");
                        notes_.push_back(index_path_ + ": " + r.path + ": the link to object " +
                                         std::to_string(r.target) +
                                         ", which is not in the folder, is left out");
                        // The dropped link is not moved to kept, so it is absent from the link
                        // count, the record count and the offsets, all of which are worked out
                        // later from o.records. It does not count towards kMaxLinks either.
                        continue;
                    }
                    r.bytes[kLinkTargetOffset] = static_cast<char>(found->second & 0xFF);
                    r.bytes[kLinkTargetOffset + 1] = static_cast<char>(found->second >> 8);
                    if (++links > kMaxLinks)
                        return fail(o.path + ".records",
                                    "more than " + std::to_string(kMaxLinks) + " link records");
                }
                kept.push_back(std::move(r));
            }
            o.records = std::move(kept);
        }
        return true;
    }

    Folder& folder_;
    std::string dir_, index_path_;
    const PackOptions& options_;
    std::vector<std::string>& notes_;
    std::string error_;
    std::set<std::string> files_;
    std::uint64_t total_ = 0;
};

// The root extension as the archives seen have it: a marker word, the length that follows, a
// link to the first object (by its original id) and a virtual object's body.
std::string root_extension(const Layout& l) {
    // Without objects there is nothing to link to, and the extension is empty. Otherwise the body
    // is 116 bytes and the result 120: the length word counts what follows it, not itself or the
    // marker. pack_folder calls this only when the folder gives no extension of its own.
    std::string ext;
    if (l.objects.empty()) return ext;
    std::string body;
    put_name(body, kLinkName, kObjectNameCodes);
    put16(body, static_cast<std::uint16_t>(l.objects[0].original_id));
    for (std::uint16_t a : kRootLinkAttributes) put16(body, a);
    for (std::int16_t v : l.view) put16(body, static_cast<std::uint16_t>(v));
    put16(body, 160); // height of the opened view
    put16(body, 0);   // chsz
    for (std::uint32_t c : {l.colors[0], l.colors[1], l.colors[2], 0x10FFFFFFu}) put32(body, c);
    put16(body, 32); // dlen
    body.append(32 + 2, '\0');
    put16(ext, 1);
    put16(ext, static_cast<std::uint32_t>(body.size()));
    return ext + body;
}

// The order and width of the appends are the format, 96 bytes in all. Links add to the link count
// but not to data_size, which also leaves out the 8-byte record headers: a 52-byte link with
// records of 100 and 30 bytes gives 1 link, a data size of 130 and 3 records. Links must be
// resolved before this runs.
std::string object_header(const Object& o, std::uint32_t offset) {
    std::uint32_t links = 0, data_size = 0;
    for (const Record& r : o.records) {
        if (r.type == 0) {
            links++;
        } else {
            data_size += static_cast<std::uint32_t>(r.bytes.size());
        }
    }
    std::string h;
    put16(h, o.type);
    put16(h, o.atype);
    put_name(h, o.name, kObjectNameCodes);
    put16(h, static_cast<std::uint16_t>(o.original_id));
    put16(h, static_cast<std::uint16_t>(o.method));
    put32(h, o.orig_size);
    put32(h, o.comp_size);
    for (std::int16_t v : o.reserved) put16(h, static_cast<std::uint16_t>(v));
    put16(h, links);
    put16(h, static_cast<std::uint16_t>(o.crc));
    put32(h, data_size);
    put32(h, offset);
    put32(h, static_cast<std::uint32_t>(o.records.size()));
    for (std::uint32_t t : o.times) put32(h, t);
    return h;
}

bool layout_stream(const Layout& l, const std::string& root, std::uint32_t limit,
                   const std::string& dir, std::string& stream, std::string& error) {
    // The size is summed in 64 bits and compared with the 32-bit limit before anything is written.
    // The casts to 32 bits below, and those in object_header and archive_file for the stream's
    // parts, depend on this check.
    std::uint64_t size = root.size() + kObjectHeaderSize * l.objects.size();
    for (const Object& o : l.objects)
        for (const Record& r : o.records) size += kRecordHeaderSize + r.bytes.size();
    if (size > limit) {
        error = dir + ": the archive's stream would be " + std::to_string(size) +
                " bytes, more than the " + std::to_string(limit) + " taddump reads";
        return false;
    }
    stream.reserve(size);
    stream = root;
    // Offsets count from the start of the stream, root extension included, and point at an
    // object's first record header. With a 120-byte root and two objects the first offset is 120 +
    // 192 = 312; if that object has one record of 100 bytes, the second begins at 420. The loop
    // writing the records must keep this same object order.
    std::uint64_t offset = root.size() + kObjectHeaderSize * l.objects.size();
    for (const Object& o : l.objects) {
        stream += object_header(o, static_cast<std::uint32_t>(offset));
        for (const Record& r : o.records) offset += kRecordHeaderSize + r.bytes.size();
    }
    for (const Object& o : l.objects) {
        for (const Record& r : o.records) {
            put16(stream, static_cast<std::uint16_t>(r.type));
            put16(stream, r.subtype);
            put32(stream, static_cast<std::uint32_t>(r.bytes.size()));
            stream += r.bytes;
        }
    }
    return true;
}

// TS_INFO, TS_FIG, the TS_DFUSEN carrier (long header) with the global header and the data,
// TS_FIGEND.
std::string archive_file(const Layout& l, const std::string& stream, const std::string& root,
                         std::uint16_t method, const std::string& data) {
    // The global header comes to 30 bytes. Its checksum and first size describe the uncompressed
    // stream, while the next size is that of data as stored, so a reader can verify the result
    // after unpacking. It is built before the body because the body ends with the length of both.
    std::string global;
    global += static_cast<char>(l.bytes[0]);
    global += static_cast<char>(l.bytes[1]);
    put16(global, l.version);
    put16(global,
          tad::crc16_arc(reinterpret_cast<const unsigned char*>(stream.data()), stream.size()));
    put16(global, static_cast<std::uint32_t>(l.objects.size()));
    put16(global, method);
    put32(global, l.time);
    put32(global, l.file_size);
    put32(global, static_cast<std::uint32_t>(stream.size()));
    put32(global, static_cast<std::uint32_t>(data.size()));
    put32(global, static_cast<std::uint32_t>(root.size()));

    std::string body;
    for (std::int16_t v : l.view) put16(body, static_cast<std::uint16_t>(v));
    put16(body, l.chsz);
    for (std::uint32_t c : l.colors) put32(body, c);
    put16(body, l.pict);
    for (std::uint16_t a : kArchiveAppl) put16(body, a);
    put_name(body, l.name, kArchiveNameCodes);
    // The length covers the global header and the data but not the padding byte. For 1001 bytes of
    // data it is 1031; the body's 66 bytes bring the segment to 1097, and one zero byte makes it
    // 1098.
    put32(body, static_cast<std::uint32_t>(global.size() + data.size()));

    std::string file;
    put16(file, 0xFFE0); // TS_INFO: version 0x0121
    put16(file, 6);
    put16(file, 0);
    put16(file, 0);
    put16(file, 0x0121);
    put16(file, 0xFFE3); // TS_FIG: view and draw as the carrier's view, units -120
    // 24 bytes follow: the four view words written twice (16), two unit words (4) and a 32-bit
    // zero (4). The length must be changed along with these fields.
    put16(file, 24);
    for (int twice = 0; twice < 2; twice++)
        for (std::int16_t v : l.view) put16(file, static_cast<std::uint16_t>(v));
    put16(file, 0xFF88);
    put16(file, 0xFF88);
    put32(file, 0);
    // A segment holds whole words: an odd body ends with a zero byte, outside dlen.
    const std::size_t pad = (body.size() + global.size() + data.size()) % 2;
    put16(file, 0xFFE7);
    // 0xFFFF in the place of the 16-bit length announces that a 32-bit length follows, which the
    // data may need.
    put16(file, 0xFFFF);
    put32(file, static_cast<std::uint32_t>(body.size() + global.size() + data.size() + pad));
    file += body;
    file += global;
    file += data;
    file.append(pad, '\0');
    put16(file, 0xFFE4); // TS_FIGEND
    put16(file, 0);
    return file;
}

} // namespace

// Runs the steps in order: read the index and files, choose the root extension, lay out the
// stream, pack it and wrap it. Everything stays in memory and nothing is written to disk. On
// failure out.file is empty, though out.notes may already hold notes on links left out.
bool pack_folder(Folder& folder, const std::string& dir, const PackOptions& options, Packed& out,
                 std::string& error) {
    out = Packed{};
    Layout layout;
    if (!IndexReader(folder, dir, options, out.notes).read(layout, error)) return false;
    const std::string root = layout.has_root ? layout.root : root_extension(layout);
    std::string stream;
    if (!layout_stream(layout, root, options.limit, dir, stream, error)) return false;
    std::string data;
    if (options.method == Method::stored) {
        data = stream;
    } else {
        const std::vector<unsigned char> packed =
            lh5_encode(reinterpret_cast<const unsigned char*>(stream.data()), stream.size());
        data.assign(packed.begin(), packed.end());
    }
    // The method word has to match the branch taken above, since it tells the reader how to
    // unpack. The chosen method is kept even when the packed data is no smaller than the stream.
    out.file = archive_file(layout, stream, root,
                            options.method == Method::stored ? tad::kStored : tad::kLh5, data);
    return true;
}

// Compares resolved paths, so symbolic links and ".." do not hide that path lies in dir. The
// output file often does not exist yet and then cannot be resolved; its parent is resolved instead
// and the last part appended. False also covers a dir or parent that cannot be resolved.
bool path_inside(const char* dir, const char* path) {
    char* d = realpath(dir, nullptr);
    if (d == nullptr) return false;
    const std::string folder = d;
    std::free(d);
    std::string full;
    if (char* p = realpath(path, nullptr)) {
        full = p;
        std::free(p);
    } else {
        const std::string text = path;
        const std::size_t slash = text.rfind('/');
        // The slash is kept in the parent so that "/x" gives "/" and not an empty string. A bare
        // name such as "out.tad" has the current folder as its parent.
        const std::string parent = slash == std::string::npos ? "." : text.substr(0, slash + 1);
        char* q = realpath(parent.c_str(), nullptr);
        if (q == nullptr) return false;
        full = std::string(q) + "/" + text.substr(slash == std::string::npos ? 0 : slash + 1);
        std::free(q);
    }
    // The comparison includes the slash, so "/a/bc" is not taken to be inside "/a/b". The root
    // folder is handled apart, because adding a slash to it would give "//".
    return full == folder || full.compare(0, folder.size() + 1, folder + "/") == 0 || folder == "/";
}

// Without force an existing path is refused before anything is opened. The bytes go through
// SafeFile and count as written once commit succeeds; a failed write abandons the file instead.
bool write_archive(const char* path, const std::string& bytes, bool force, std::string& error) {
    struct stat st;
    if (!force && stat(path, &st) == 0) {
        error = std::string(path) + ": it exists (--force replaces it)";
        return false;
    }
    sys::SafeFile out;
    if (!out.open(path)) {
        error = std::string("cannot write ") + path + ": " + std::strerror(errno);
        return false;
    }
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    // write may take fewer bytes than asked, so the loop advances by what was taken. An
    // interrupted call is repeated, and a result of 0 is treated as a failure so that the loop
    // cannot spin without progress.
    while (n > 0) {
        const ssize_t got = ::write(out.fd(), p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The message is built before abandon, whose own system calls could change errno.
            error = std::string("cannot write ") + path + ": " + std::strerror(errno);
            out.abandon();
            return false;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    if (!out.commit()) {
        error = std::string("cannot write ") + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Converts to seconds since 1985 and clamps instead of wrapping: 473472000 gives 86400, earlier
// times than the epoch give 0, and times past the 32-bit range give UINT32_MAX. The subtraction is
// done in signed 64 bits so that a negative difference can be seen.
std::uint32_t btron_time(std::int64_t unix_seconds) {
    constexpr std::int64_t kEpoch = 473385600; // 1985-01-01 00:00 UTC
    const std::int64_t t = unix_seconds - kEpoch;
    return t < 0 ? 0 : t > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(t);
}

} // namespace morvel::pack
