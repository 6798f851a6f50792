// The encoder in three parts: a hash-chain match finder with one step of lazy evaluation, the
// block of codes it fills, and the block written out with Huffman codes built for it (lengths
// limited to 16 bits, as the decoder's tables require).
#include "pack/lh5_encode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <queue>

namespace morvel::pack {

namespace {

constexpr std::size_t kWindow = 8192; // dictionary of 13 bits
constexpr std::size_t kMaxDistance = kWindow - 1;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 256;
constexpr std::size_t kBlockCodes = 65535;           // the 16-bit count at the head of a block
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1; // literals and match lengths: 510
constexpr int kNP = 14;                              // position classes: 0 and bit lengths 1..13
constexpr int kNT = 19;                              // code-length codes
constexpr int kCBits = 9, kPBits = 4, kTBits = 5;
constexpr int kMaxCodeLength = 16;
constexpr std::size_t kHashBits = 15;
constexpr int kChainDepth = 512;
// Matches at least this long are taken without looking further down the chain.
constexpr std::size_t kGoodEnough = 128;

// Bits written most significant first.
class BitWriter {
  public:
    explicit BitWriter(std::vector<unsigned char>& out) : out_(out) {}
    void put(int bits, std::uint32_t value) {
        if (bits == 0) return;
        acc_ = acc_ << bits | (value & ((1u << bits) - 1));
        count_ += bits;
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(static_cast<unsigned char>(acc_ >> count_));
        }
    }
    void flush() {
        if (count_ > 0) put(8 - count_, 0);
    }

  private:
    std::vector<unsigned char>& out_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
};

// One code of a block: a literal (length 0) or a match.
struct Code {
    std::uint16_t length; // 0 for a literal
    std::uint16_t value;  // the literal byte, or the distance less one
};

int position_class(unsigned p) {
    int bits = 0;
    while (p != 0) {
        bits++;
        p >>= 1;
    }
    return bits;
}

// Huffman code lengths for the frequencies, none longer than kMaxCodeLength; the symbols of
// frequency 0 get 0. Frequencies are halved until the lengths fit.
template <std::size_t N>
void code_lengths(std::array<std::uint32_t, N> freq, std::array<std::uint8_t, N>& len) {
    for (;;) {
        len.fill(0);
        struct Node {
            std::uint64_t weight;
            int index;
        };
        auto heavier = [](const Node& a, const Node& b) {
            return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
        };
        std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
        std::vector<int> parent(2 * N, -1);
        int next = static_cast<int>(N);
        for (std::size_t i = 0; i < N; i++)
            if (freq[i] != 0) queue.push({freq[i], static_cast<int>(i)});
        if (queue.size() < 2) return; // a single symbol is written without a code
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.index] = parent[b.index] = next;
            queue.push({a.weight + b.weight, next++});
        }
        int longest = 0;
        for (std::size_t i = 0; i < N; i++) {
            if (freq[i] == 0) continue;
            int depth = 0;
            for (int at = static_cast<int>(i); parent[at] >= 0; at = parent[at]) depth++;
            len[i] = static_cast<std::uint8_t>(depth);
            longest = std::max(longest, depth);
        }
        if (longest <= kMaxCodeLength) return;
        for (auto& f : freq)
            if (f != 0) f = (f + 1) / 2;
    }
}

// Canonical codes for the lengths: shorter codes first, in symbol order within a length.
template <std::size_t N>
void canonical_codes(const std::array<std::uint8_t, N>& len, std::array<std::uint16_t, N>& code) {
    std::array<std::uint32_t, kMaxCodeLength + 2> count{}, start{};
    for (auto l : len) count[l]++;
    count[0] = 0;
    for (int l = 1; l <= kMaxCodeLength; l++) start[l + 1] = (start[l] + count[l]) << 1;
    for (std::size_t i = 0; i < N; i++)
        if (len[i] != 0) code[i] = static_cast<std::uint16_t>(start[len[i]]++);
}

// The only symbol of nonzero frequency, or -1 when there are two or more (or none).
template <std::size_t N>
int single_symbol(const std::array<std::uint32_t, N>& freq) {
    int found = -1;
    for (std::size_t i = 0; i < N; i++) {
        if (freq[i] == 0) continue;
        if (found >= 0) return -1;
        found = static_cast<int>(i);
    }
    return found < 0 ? 0 : found;
}

class BlockWriter {
  public:
    explicit BlockWriter(BitWriter& bits) : bits_(bits) {}

    void write(const std::vector<Code>& codes) {
        c_freq_.fill(0);
        p_freq_.fill(0);
        for (const Code& c : codes) {
            if (c.length == 0) {
                c_freq_[c.value]++;
            } else {
                c_freq_[256 + c.length - kMinMatch]++;
                p_freq_[position_class(c.value)]++;
            }
        }
        bits_.put(16, static_cast<std::uint32_t>(codes.size()));
        write_c_table();
        write_p_table();
        for (const Code& c : codes) {
            if (c.length == 0) {
                put_code(c_len_, c_code_, c.value);
                continue;
            }
            put_code(c_len_, c_code_, 256 + c.length - kMinMatch);
            const int pc = position_class(c.value);
            put_code(p_len_, p_code_, pc);
            if (pc > 1) bits_.put(pc - 1, c.value);
        }
    }

  private:
    template <std::size_t N>
    void put_code(const std::array<std::uint8_t, N>& len, const std::array<std::uint16_t, N>& code,
                  std::size_t symbol) {
        bits_.put(len[symbol], code[symbol]);
    }

    // The literal/length table, through the table of code-length codes.
    void write_c_table() {
        const int only = single_symbol(c_freq_);
        if (only >= 0) {
            c_len_.fill(0);
            bits_.put(kTBits, 0);
            bits_.put(kTBits, 0);
            bits_.put(kCBits, 0);
            bits_.put(kCBits, static_cast<std::uint32_t>(only));
            return;
        }
        code_lengths(c_freq_, c_len_);
        canonical_codes(c_len_, c_code_);
        t_freq_.fill(0);
        walk_c_lengths([this](int symbol, int, std::uint32_t) { t_freq_[symbol]++; });
        const int t_only = single_symbol(t_freq_);
        if (t_only >= 0) {
            t_len_.fill(0);
            bits_.put(kTBits, 0);
            bits_.put(kTBits, static_cast<std::uint32_t>(t_only));
        } else {
            code_lengths(t_freq_, t_len_);
            canonical_codes(t_len_, t_code_);
            write_lengths(t_len_, kTBits, 3);
        }
        int n = kNC;
        while (n > 0 && c_len_[n - 1] == 0) n--;
        bits_.put(kCBits, static_cast<std::uint32_t>(n));
        walk_c_lengths([this](int symbol, int extra_bits, std::uint32_t extra) {
            put_code(t_len_, t_code_, symbol);
            bits_.put(extra_bits, extra);
        });
    }

    void write_p_table() {
        const int only = single_symbol(p_freq_);
        if (only >= 0) {
            p_len_.fill(0);
            bits_.put(kPBits, 0);
            bits_.put(kPBits, static_cast<std::uint32_t>(only));
            return;
        }
        code_lengths(p_freq_, p_len_);
        canonical_codes(p_len_, p_code_);
        write_lengths(p_len_, kPBits, -1);
    }

    // The literal/length code lengths as code-length codes: 0 one zero, 1 a run of 3 to 18
    // zeros (4 bits), 2 a run of 20 or more (9 bits), 3 + k a length k.
    template <typename Emit>
    void walk_c_lengths(Emit emit) {
        int n = kNC;
        while (n > 0 && c_len_[n - 1] == 0) n--;
        int i = 0;
        while (i < n) {
            const int k = c_len_[i++];
            if (k != 0) {
                emit(k + 2, 0, 0);
                continue;
            }
            int run = 1;
            while (i < n && c_len_[i] == 0) {
                i++;
                run++;
            }
            if (run <= 2) {
                for (int r = 0; r < run; r++) emit(0, 0, 0);
            } else if (run <= 18) {
                emit(1, 4, static_cast<std::uint32_t>(run - 3));
            } else if (run == 19) {
                emit(0, 0, 0);
                emit(1, 4, 15);
            } else {
                emit(2, kCBits, static_cast<std::uint32_t>(run - 20));
            }
        }
    }

    // A table of code lengths in the short form: the count, then 3 bits per length (7 and more
    // continue in unary); after the special index, 2 bits of zeros that follow it.
    template <std::size_t N>
    void write_lengths(const std::array<std::uint8_t, N>& len, int count_bits, int special) {
        int n = static_cast<int>(N);
        while (n > 0 && len[n - 1] == 0) n--;
        bits_.put(count_bits, static_cast<std::uint32_t>(n));
        int i = 0;
        while (i < n) {
            const int k = len[i++];
            if (k <= 6) {
                bits_.put(3, static_cast<std::uint32_t>(k));
            } else {
                bits_.put(k - 3, (1u << (k - 3)) - 2);
            }
            if (i == special) {
                int zeros = 0;
                while (zeros < 3 && i < n && len[i] == 0) {
                    i++;
                    zeros++;
                }
                bits_.put(2, static_cast<std::uint32_t>(zeros));
            }
        }
    }

    BitWriter& bits_;
    std::array<std::uint32_t, kNC> c_freq_{};
    std::array<std::uint8_t, kNC> c_len_{};
    std::array<std::uint16_t, kNC> c_code_{};
    std::array<std::uint32_t, kNP> p_freq_{};
    std::array<std::uint8_t, kNP> p_len_{};
    std::array<std::uint16_t, kNP> p_code_{};
    std::array<std::uint32_t, kNT> t_freq_{};
    std::array<std::uint8_t, kNT> t_len_{};
    std::array<std::uint16_t, kNT> t_code_{};
};

// Hash chains over the window: head holds the last position of each 3-byte hash, prev the
// position before each one with the same hash.
class MatchFinder {
  public:
    MatchFinder(const unsigned char* p, std::size_t n)
        : p_(p), n_(n), head_(std::size_t{1} << kHashBits, -1), prev_(kWindow, -1) {}

    void insert(std::size_t pos) {
        if (pos + kMinMatch > n_) return;
        const std::size_t h = hash(pos);
        prev_[pos & (kWindow - 1)] = head_[h];
        head_[h] = static_cast<std::int64_t>(pos);
    }

    // The longest match for pos among the earlier positions (the nearest of equal length).
    Code find(std::size_t pos) const {
        Code best{0, 0};
        if (pos + kMinMatch > n_) return best;
        const std::size_t limit = std::min(kMaxMatch, n_ - pos);
        std::size_t best_len = kMinMatch - 1;
        int depth = kChainDepth;
        for (std::int64_t cand = head_[hash(pos)]; cand >= 0 && depth-- > 0;
             cand = prev_[static_cast<std::size_t>(cand) & (kWindow - 1)]) {
            const std::size_t at = static_cast<std::size_t>(cand);
            const std::size_t distance = pos - at;
            if (distance > kMaxDistance) break;
            if (p_[at + best_len] != p_[pos + best_len]) continue;
            std::size_t len = 0;
            while (len < limit && p_[at + len] == p_[pos + len]) len++;
            if (len > best_len) {
                best_len = len;
                best = {static_cast<std::uint16_t>(len), static_cast<std::uint16_t>(distance - 1)};
                if (len >= std::min(limit, kGoodEnough)) break;
            }
        }
        // A short match far back costs more than its literals.
        if (best.length == kMinMatch && best.value >= 4096) best = {0, 0};
        return best;
    }

  private:
    std::size_t hash(std::size_t pos) const {
        const std::uint32_t v =
            std::uint32_t{p_[pos]} << 16 | std::uint32_t{p_[pos + 1]} << 8 | p_[pos + 2];
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    const unsigned char* p_;
    std::size_t n_;
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> prev_;
};

} // namespace

std::vector<unsigned char> lh5_encode(const unsigned char* p, std::size_t n) {
    std::vector<unsigned char> out;
    if (n == 0) return out;
    out.reserve(n / 2 + 64);
    BitWriter bits(out);
    BlockWriter block(bits);
    MatchFinder finder(p, n);
    std::vector<Code> codes;
    codes.reserve(kBlockCodes);
    auto emit = [&](Code c) {
        codes.push_back(c);
        if (codes.size() == kBlockCodes) {
            block.write(codes);
            codes.clear();
        }
    };
    std::size_t pos = 0;
    Code match = finder.find(pos);
    while (pos < n) {
        if (match.length == 0) {
            emit({0, p[pos]});
            finder.insert(pos++);
            match = finder.find(pos);
            continue;
        }
        // Lazy evaluation: a longer match one byte on wins over this one.
        finder.insert(pos);
        const Code next = match.length < kGoodEnough ? finder.find(pos + 1) : Code{0, 0};
        if (next.length > match.length) {
            emit({0, p[pos]});
            pos++;
            match = next;
            continue;
        }
        emit(match);
        for (std::size_t i = 1; i < match.length; i++) finder.insert(pos + i);
        pos += match.length;
        match = finder.find(pos);
    }
    if (!codes.empty()) block.write(codes);
    bits.flush();
    return out;
}

} // namespace morvel::pack
