#include "lint/realign.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "src/keywords.h"
#include "src/valtype.h"

namespace morvel::lint {

int split_words(std::string_view text, Word* out, int max) {
    int n = 0;
    const int len = static_cast<int>(text.size());
    constexpr std::uint64_t kBlanks = 0x2020202020202020;
    for (int i = 0; i < len && n < max;) {
        if (text[i] == ' ') {
            // Rows hold long runs of blanks between their columns: eight at a time.
            std::uint64_t w;
            while (i + 8 <= len && (std::memcpy(&w, text.data() + i, 8), w == kBlanks)) i += 8;
            while (i < len && text[i] == ' ') i++;
            continue;
        }
        const int start = i;
        while (i < len && text[i] != ' ') i++;
        out[n++] = {start + 1, i};
    }
    return n;
}

namespace {
// The type names without the blanks that fill their column.
struct TypeNames {
    static constexpr std::size_t kCount = std::size(kValueTypes);
    std::string_view name[kCount];
    constexpr TypeNames() {
        for (std::size_t i = 0; i < kCount; i++) {
            const std::string_view column(kValueTypes[i].column);
            name[i] = column.substr(0, column.find(' '));
        }
    }
};
constexpr TypeNames kTypeNames{};
} // namespace

bool is_type_name(std::string_view word) {
    for (std::string_view name : kTypeNames.name) {
        if (word == name) return true;
    }
    return false;
}

int header_keyword(std::string_view word) {
    for (int i = 0; i < kHeaderCount; i++) {
        const std::string_view k = kHeaderKeywords[i];
        if (word.size() == k.size() && begins_with_keyword(std::string(word).c_str(), k)) return i;
    }
    return -1;
}

namespace {

constexpr int kLongest = kLineMax - 1; // characters before the line feed

bool aligned_words(std::string_view text, const Word* w, int n, bool header) {
    if (n == 0 || static_cast<int>(text.size()) > kLongest) return false;
    int i = 1;
    if (header) {
        if (w[0].start != 1 || header_keyword(word_text(text, w[0])) < 0) return false;
    } else {
        if (w[0].start != kTypeAt || !is_type_name(word_text(text, w[0]))) return false;
        for (; i < n && w[i].start < kValueAt; i++) {
            if (w[i].start < kNameAt || w[i].end > kNameEnd) return false;
        }
        if (i == n && n > 1 && value_like(text[static_cast<std::size_t>(w[n - 1].start - 1)]))
            return false;
    }
    return i == n || w[i].start == kValueAt;
}

// The row with word k moved by delta[k]; empty when words would touch or overlap.
std::string moved(std::string_view text, const Word* w, int n, const int* delta) {
    std::string out;
    int prev_end = 0; // in the new row
    for (int k = 0; k < n; k++) {
        const int start = w[k].start + delta[k];
        if (start < 1 || (k > 0 && start <= prev_end + 1)) return {};
        out.append(static_cast<std::size_t>(start - 1 - static_cast<int>(out.size())), ' ');
        out += word_text(text, w[k]);
        prev_end = start + w[k].size() - 1;
    }
    out += text.substr(static_cast<std::size_t>(w[n - 1].end)); // what follows the last word
    return out;
}

} // namespace

bool aligned_row(std::string_view text, bool header) {
    Word w[kMaxWords];
    const int n = split_words(text, w, kMaxWords);
    return aligned_words(text, w, n, header);
}

std::optional<std::string> realign(std::string_view text, bool header) {
    Word w[kMaxWords];
    const int n = split_words(text, w, kMaxWords);
    if (n == 0) return std::nullopt;
    const int first_at = header ? 1 : kTypeAt;
    const int d_first = first_at - w[0].start;
    if (std::abs(d_first) > 2) return std::nullopt;
    if (header ? header_keyword(word_text(text, w[0])) < 0 : !is_type_name(word_text(text, w[0])))
        return std::nullopt;

    // A row that already reads as aligned one way (its value's first number taken for the end of
    // the name) has no single realignment.
    if (aligned_words(text, w, n, header)) return std::nullopt;
    std::vector<std::string> found;
    auto consider = [&](const int* delta) {
        std::string row = moved(text, w, n, delta);
        if (row.empty() || row == text) return false;
        Word nw[kMaxWords];
        const int nn = split_words(row, nw, kMaxWords);
        if (!aligned_words(row, nw, nn, header)) return false;
        for (const std::string& f : found) {
            if (f == row) return true;
        }
        found.push_back(std::move(row));
        return true;
    };
    int delta[kMaxWords];
    // Every split of the words after the first into a name (data rows only) and a value. A row
    // without a value is a candidate only when nothing of it reached into the value column.
    for (int j = 1; j <= n; j++) {
        if (header && j != 1) break;
        if (j == n && n > 1 && w[n - 1].end >= kValueAt) continue;
        const int d_value = j < n ? kValueAt - w[j].start : 0;
        if (std::abs(d_value) > 2) continue;
        // The name moves with the whole row, stays, moves with the first word or with the
        // value, or just into its column; the first of these that aligns the row is this
        // split's realignment.
        int options[6];
        int count = 0;
        auto option = [&](int d) {
            if (std::abs(d) > 2) return;
            for (int k = 0; k < count; k++) {
                if (options[k] == d) return;
            }
            options[count++] = d;
        };
        if (d_first == d_value) option(d_first);
        option(0);
        option(d_first);
        option(d_value);
        if (j > 1 && w[1].start < kNameAt) option(kNameAt - w[1].start);
        if (j > 1 && w[j - 1].end > kNameEnd) option(kNameEnd - w[j - 1].end);
        for (int o = 0; o < count; o++) {
            delta[0] = d_first;
            for (int k = 1; k < n; k++) delta[k] = k < j ? options[o] : d_value;
            if (consider(delta)) break;
        }
    }
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

std::string expand_tabs(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\t') {
            do out += ' ';
            while (out.size() % 8 != 0);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace morvel::lint
