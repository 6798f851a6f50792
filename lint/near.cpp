#include "lint/near.h"

#include <algorithm>
#include <bit>

#include "src/asm.h"

namespace morvel::lint {

int edit_distance(std::string_view a, std::string_view b) {
    constexpr std::size_t kMax = 48;
    if (a.size() > kMax || b.size() > kMax) return 99;
    char x[kMax], y[kMax];
    for (std::size_t i = 0; i < a.size(); i++) x[i] = ascii_lower(a[i]);
    for (std::size_t j = 0; j < b.size(); j++) y[j] = ascii_lower(b[j]);
    // Three rows of the table: the one before the previous (for swaps), the previous, this one.
    int rows[3][kMax + 1];
    int* before = rows[0];
    int* prev = rows[1];
    int* cur = rows[2];
    for (std::size_t j = 0; j <= b.size(); j++) prev[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); i++) {
        cur[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); j++) {
            const int cost = x[i - 1] == y[j - 1] ? 0 : 1;
            int d = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d = std::min(d, before[j - 2] + 1);
            cur[j] = d;
        }
        int* t = before;
        before = prev;
        prev = cur;
        cur = t;
    }
    return prev[b.size()];
}

namespace {
std::uint64_t letter_set(std::string_view s) {
    std::uint64_t set = 0;
    for (char c : s) set |= std::uint64_t{1} << (static_cast<unsigned char>(ascii_lower(c)) & 63);
    return set;
}
} // namespace

Nearest::Nearest(std::string_view word) : word_(word), letters_(letter_set(word)) {}

void Nearest::consider(std::string_view candidate) {
    if (candidate == word_ || candidate.empty()) return;
    const int limit = word_.size() <= 4 ? 1 : 2;
    // Cheap rejection: lengths too far apart.
    const int diff = static_cast<int>(word_.size()) - static_cast<int>(candidate.size());
    if (diff > limit || -diff > limit) return;
    // Cheap rejection: the two use more different letters than the distance allows (an edit
    // adds or removes at most two letters from the set of those only one of them has).
    if (std::popcount(letters_ ^ letter_set(candidate)) > 2 * limit) return;
    const int d = edit_distance(word_, candidate);
    if (d > limit || d > distance_) return;
    if (d < distance_) {
        distance_ = d;
        count_ = 0;
    }
    for (int i = 0; i < count_; i++) {
        if (best_[i] == candidate) return;
    }
    if (count_ < 3) best_[count_++] = candidate;
}

} // namespace morvel::lint
