#include "lint/diff.h"

#include <vector>

namespace morvel::lint {

namespace {

// The lines of text, each with its line feed; the last may lack one.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

void put_line(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

} // namespace

std::string unified_diff(std::string_view name, std::string_view before, std::string_view after) {
    if (before == after) return {};
    const std::vector<std::string_view> a = lines_of(before), b = lines_of(after);
    std::string out = "--- " + std::string(name) + "\n+++ " + std::string(name) + "\n";
    if (a.size() != b.size()) {
        // Repairs never add or remove a line; should they, the whole file is one hunk.
        out += "@@ -1," + std::to_string(a.size()) + " +1," + std::to_string(b.size()) + " @@\n";
        for (std::string_view l : a) put_line(out, '-', l);
        for (std::string_view l : b) put_line(out, '+', l);
        return out;
    }
    constexpr std::size_t kContext = 3;
    const std::size_t n = a.size();
    std::size_t i = 0;
    while (i < n) {
        if (a[i] == b[i]) {
            i++;
            continue;
        }
        // A hunk: from kContext lines before the first change to kContext after the last change
        // that is no more than 2 * kContext lines from the one before it.
        const std::size_t first = i >= kContext ? i - kContext : 0;
        std::size_t last = i;
        for (std::size_t j = i + 1; j < n && j <= last + 2 * kContext; j++) {
            if (a[j] != b[j]) last = j;
        }
        const std::size_t end = last + kContext + 1 < n ? last + kContext + 1 : n;
        out += "@@ -" + std::to_string(first + 1) + "," + std::to_string(end - first) + " +" +
               std::to_string(first + 1) + "," + std::to_string(end - first) + " @@\n";
        for (std::size_t j = first; j < end;) {
            if (a[j] == b[j]) {
                put_line(out, ' ', a[j]);
                j++;
                continue;
            }
            std::size_t k = j;
            while (k < end && a[k] != b[k]) k++;
            for (std::size_t m = j; m < k; m++) put_line(out, '-', a[m]);
            for (std::size_t m = j; m < k; m++) put_line(out, '+', b[m]);
            j = k;
        }
        i = end;
    }
    return out;
}

} // namespace morvel::lint
