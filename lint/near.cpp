#include "lint/near.h"

#include <algorithm>

#include "src/asm.h"

namespace morvel::lint {

int edit_distance(std::string_view a, std::string_view b) {
    constexpr std::size_t kMax = 48;
    if (a.size() > kMax || b.size() > kMax) return 99;
    int d[kMax + 1][kMax + 1];
    for (std::size_t i = 0; i <= a.size(); i++) d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= b.size(); j++) d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); i++) {
        for (std::size_t j = 1; j <= b.size(); j++) {
            const int cost = ascii_lower(a[i - 1]) == ascii_lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && ascii_lower(a[i - 1]) == ascii_lower(b[j - 2]) &&
                ascii_lower(a[i - 2]) == ascii_lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

void Nearest::consider(std::string_view candidate) {
    if (candidate == word_ || candidate.empty()) return;
    const int limit = word_.size() <= 4 ? 1 : 2;
    // Cheap rejection: lengths too far apart.
    const int diff = static_cast<int>(word_.size()) - static_cast<int>(candidate.size());
    if (diff > limit || -diff > limit) return;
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
