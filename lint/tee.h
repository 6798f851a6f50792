// The source as the reader receives it, kept for a while: the reader's lines are mapped back to
// the bytes of the file (carriage returns, tabs) from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "lint/encoding_guess.h"
#include "src/stream.h"

namespace morvel::lint {

class Tee final : public Input {
  public:
    Tee(Input& source, EncodingGuess& guess);
    long read(unsigned char* p, std::size_t n) override;

    // Whether the input bytes [from, to) are still held.
    bool holds(std::uint64_t from, std::uint64_t to) const {
        return from <= to && to <= total_ && total_ - from <= kKept;
    }
    unsigned char at(std::uint64_t offset) const { return kept_[offset % kKept]; }
    // Calls f(pointer, length) for the held bytes [from, to), in at most two pieces.
    template <typename F>
    void each(std::uint64_t from, std::uint64_t to, F f) const {
        while (from < to) {
            const std::size_t at = static_cast<std::size_t>(from % kKept);
            const std::size_t n =
                static_cast<std::size_t>(to - from) < kKept - at ? to - from : kKept - at;
            f(kept_.get() + at, n);
            from += n;
        }
    }
    // Offset of the first Ctrl-Z read, or UINT64_MAX.
    std::uint64_t ctrl_z() const { return ctrl_z_; }

  private:
    static constexpr std::size_t kKept = 256 * 1024; // the reader holds at most 64 KiB ahead
    Input& source_;
    EncodingGuess& guess_;
    std::unique_ptr<unsigned char[]> kept_;
    std::uint64_t total_ = 0;
    std::uint64_t ctrl_z_ = UINT64_MAX;
};

} // namespace morvel::lint
