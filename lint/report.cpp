/*
 * Gives the report forms their shared pieces: a column in the chosen unit, a percent-encoded URI,
 * Base64 text and the repair that belongs to a finding. The repair lookup keeps pointers into the
 * caller's vector, which must therefore stay alive and unchanged, and sorts them once. A flag
 * beside each pointer marks a repair as handed out.
 */
#include "lint/report.h"

#include <algorithm>

#include "lint/codes.h"
#include "lint/convert.h"

namespace morvel::lint {

namespace {

bool before(const Repair* a, const Repair* b) {
    return a->at.line != b->at.line ? a->at.line < b->at.line : a->code < b->code;
}

} // namespace

Fixes::Fixes(const std::vector<Repair>& edits) {
    for (const Repair& r : edits) sorted_.push_back(&r);
    std::stable_sort(sorted_.begin(), sorted_.end(), before);
    given_.assign(sorted_.size(), false);
}

const Repair* Fixes::of(const Finding& f) {
    const bool encoding = f.code == Code::ML001 || f.code == Code::ML002;
    // For the two encoding codes the line is ignored and the first repair of the code not yet
    // given is taken.
    for (std::size_t i = 0; encoding && i < sorted_.size(); i++) {
        if (sorted_[i]->code != f.code || given_[i]) continue;
        given_[i] = true;
        return sorted_[i];
    }
    Repair key;
    key.at.line = f.at.line;
    key.code = f.code;
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), &key, before);
    const auto i = static_cast<std::size_t>(it - sorted_.begin());
    // The search lands on the first entry of a line and code, so a second finding with the same
    // pair gets null.
    if (it == sorted_.end() || (*it)->at.line != f.at.line || (*it)->code != f.code || given_[i])
        return nullptr;
    given_[i] = true;
    return *it;
}

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    auto byte = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    // Three bytes make four digits: "Man" is 0x4D616E, split into 19, 22, 5 and 46, which gives
    // "TWFu".
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int s = 18; s >= 0; s -= 6) out += kDigits[(v >> s) & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        // The absent bytes count as zero bits: "M" alone gives "TQ==".
        const std::uint32_t v = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += left == 2 ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::int64_t column_in(const ColumnCounts& c, ColumnUnit unit) {
    switch (unit) {
    case ColumnUnit::display:
        return c.display;
    case ColumnUnit::chars:
        return c.chars;
    case ColumnUnit::bytes:
        break;
    }
    return c.bytes;
}

std::string file_uri(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = !name.empty() && name[0] == '/' ? "file://" : "";
    for (const char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~' ||
                           b == '/';
        if (plain) {
            uri += ch;
        } else {
            uri += '%';
            // Works on bytes, not characters: a blank, 0x20, becomes "%20".
            uri += kHex[b >> 4];
            uri += kHex[b & 15];
        }
    }
    return uri;
}

} // namespace morvel::lint
