// The names and times of a packed archive as text: TRON strings through the JIS X 0208 table,
// the folders objects unpack to, and dates from the BTRON epoch.
#include <chrono>
#include <cstdio>
#include <unordered_map>

#include "archive/archive.h"
#include "src/sjis.h"
#include "tad/charset.h"

namespace morvel::tad {

namespace {

constexpr char kGetaUtf8[] = "\xE3\x80\x93"; // U+3013, for a code with no character
constexpr char kGetaSjis[] = "\x81\xAC";
constexpr std::int16_t kTadRecord = 1;

// The one place where a name's code becomes a character: its UTF-8 form in ch, or false.
bool name_char(std::uint16_t code, char (&ch)[5]) {
    // Built on the first call and shared by all later ones, so reading and writing names use the
    // same table.
    static const CodeMap map(Charset::jis);
    return map.utf8(kSystemPlane, code, ch) > 0;
}

// Both bytes must lie in 0x21 to 0x7E: 0x2422 has row 0x24 and cell 0x22 and passes, 0x2480 fails
// on its cell.
bool is_jis(std::uint32_t code) {
    const unsigned row = code >> 8, cell = code & 0xFF;
    return row >= 0x21 && row <= 0x7E && cell >= 0x21 && cell <= 0x7E;
}

bool is_control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

bool name_from_utf8(const std::string& utf8, TronName& name) {
    // Each character's code: a JIS X 0208 one where there is one, else the lowest.
    static const std::unordered_map<std::string, std::uint16_t> codes = [] {
        // The reverse table comes from running name_char over the codes, so it cannot disagree
        // with name_utf8. It is built once, on the first call.
        std::unordered_map<std::string, std::uint16_t> m;
        char ch[5];
        // The counter is 32 bits wide because a 16-bit one would never pass 0xFFFF and the loop
        // would not end. Code 0 is left out, as it ends a name.
        for (std::uint32_t code = 1; code <= 0xFFFF; code++) {
            if (!name_char(static_cast<std::uint16_t>(code), ch)) continue;
            const auto [at, added] = m.emplace(ch, static_cast<std::uint16_t>(code));
            // emplace keeps the first code found, the lowest. A JIS code replaces it only if it is
            // not JIS itself, so the lowest JIS code wins: were 0x2180 and 0x2422 to give one
            // character, 0x2422 would be kept.
            if (!added && is_jis(code) && !is_jis(at->second))
                at->second = static_cast<std::uint16_t>(code);
        }
        return m;
    }();
    // Cleared at the start; after a false result name holds the codes found up to the failure. An
    // empty text gives an empty name and true.
    name.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the character: 0xE3 >> 4 is 14, so 3 bytes. A
        // continuation byte (0x80 to 0xBF) in this place matches no case and gives 0.
        const std::size_t n = lead < 0x80       ? 1
                              : lead >> 5 == 6  ? 2
                              : lead >> 4 == 14 ? 3
                              : lead >> 3 == 30 ? 4
                                                : 0;
        if (n == 0 || i + n > utf8.size()) return false;
        // Bytes after the lead are not tested on their own; a sequence that no code produces is
        // simply not found.
        const auto found = codes.find(utf8.substr(i, n));
        if (found == codes.end()) return false;
        name.push_back(found->second);
        i += n;
    }
    return true;
}

bool name_is_exact(const TronName& field) {
    std::size_t n = field.size();
    while (n > 0 && field[n - 1] == 0) n--;
    const TronName trimmed(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(n));
    TronName upto;
    for (std::uint16_t c : trimmed) {
        if (c == 0) break;
        upto.push_back(c);
    }
    TronName back;
    // {0x2422, 0, 0} can pass, but {0x2422, 0, 0x2424} fails since upto stops at the inner 0. The
    // way there and back fails for a code shown as the geta mark unless it is that mark's own
    // code, and for a code whose character reads back as another one.
    return upto == trimmed && name_from_utf8(name_utf8(upto), back) && back == trimmed;
}

std::string name_utf8(const TronName& name) {
    std::string s;
    char ch[5];
    for (std::uint16_t code : name) s += name_char(code, ch) ? ch : kGetaUtf8;
    return s;
}

void put_name(const TronName& name, bool utf8, Writer& out) {
    if (utf8) {
        const std::string s = name_utf8(name);
        out.put(s.data(), s.size());
        return;
    }
    char ch[5];
    for (std::uint16_t code : name) {
        // jistojms is called for JIS codes alone. Other codes, and JIS ones without a character,
        // become the geta mark, so each code gives exactly two bytes.
        if (!is_jis(code) || !name_char(code, ch)) {
            out.put(kGetaSjis, 2);
            continue;
        }
        const auto sjis = jistojms(code);
        const char two[2] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
        out.put(two, 2);
    }
}

std::string object_folder(const ArchiveObject& object) {
    return folder_name(object.index, name_utf8(object.name));
}

std::string folder_name(std::size_t index, const std::string& name_utf8) {
    std::string name = name_utf8;
    for (std::size_t i = 0; i < name.size(); i++) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The control characters U+0080 to U+009F are 0xC2 and a second byte 0x80 to 0x9F in
        // UTF-8. Both bytes go together, as replacing one would leave broken UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < name.size() &&
                        static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (c1) {
            name.replace(i, 2, "_");
        } else if (c == '/' || is_control(c)) {
            name[i] = '_';
        }
    }
    // Done before the number is put in front, so object 3 named ".." gives "03-__". The number
    // also keeps objects of the same name in separate folders.
    if (name == "." || name == "..") name.assign(name.size(), '_');
    char number[24];
    std::snprintf(number, sizeof number, "%02zu-", index);
    return number + name;
}

std::string record_file(const ArchiveObject& object, const ArchiveRecord& record) {
    return object_folder(object) + "/" + std::to_string(record.index) +
           (record.type == kTadRecord ? ".tad" : ".bin");
}

std::string archive_date(std::uint32_t seconds) {
    using namespace std::chrono;
    constexpr sys_days kEpoch = year{1985} / January / 1;
    // 90061 seconds are one day, 1 h, 1 min and 1 s, so they give 1985-01-02 01:01:01. The largest
    // 32-bit value falls in 2121, so the year keeps to four digits.
    const sys_seconds t = kEpoch + std::chrono::seconds{seconds};
    // Rounded down to midnight, so that t - day is the time within the day and the hours stay
    // below 24.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<std::chrono::seconds> hms{t - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<long long>(hms.hours().count()),
                  static_cast<long long>(hms.minutes().count()),
                  static_cast<long long>(hms.seconds().count()));
    return text;
}

} // namespace morvel::tad
