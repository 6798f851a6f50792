// Words close to a word: the edit distance (insertions, deletions, substitutions and swaps of
// two neighbours) with the ASCII letters compared without regard to case.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvel::lint {

int edit_distance(std::string_view a, std::string_view b);

// The candidates nearest to a word, within the distance allowed for the word's length (1 up to
// four characters, else 2); a word equal to a candidate in letter case too is not near it.
class Nearest {
  public:
    explicit Nearest(std::string_view word);
    void consider(std::string_view candidate);
    bool found() const { return count_ > 0; }
    int count() const { return count_; }
    std::string_view at(int i) const { return best_[i]; }
    int distance() const { return distance_; }

  private:
    std::string_view word_;
    std::uint64_t letters_ = 0; // the bytes of the word, folded to 64 classes
    std::string_view best_[3];
    int count_ = 0;
    int distance_ = 99;
};

} // namespace morvel::lint
