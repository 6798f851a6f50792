// The -lh5- encoder against two decoders written elsewhere (lhasa, and jlha through an .lzh it
// extracts): the edges of the format, blocks and window, and its size against jlha's on the
// test archives and on 10 MB of text records.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "archive/lh5.h"
#include "pack/lh5_encode.h"
#include "tests/support/bpk.h"

namespace {

std::string encode(const std::string& s) {
    const auto out =
        morvel::pack::lh5_encode(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    return {out.begin(), out.end()};
}

std::string lhasa_decode(const std::string& raw, std::size_t size) {
    std::vector<unsigned char> out;
    morvel::tad::lh5_decode(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), size,
                            out);
    return {out.begin(), out.end()};
}

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Lines of text records: a number, words and a status, as a log or a table would hold them.
std::string text_records(std::size_t size) {
    static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "record",
                                         "value", "name", "index", "TAD",   "segment",
                                         "the",   "of",   "and",   "page",  "object"};
    static const char* const kStatus[] = {"ok", "failed", "pending"};
    std::mt19937 rng(7);
    std::string s;
    s.reserve(size + 200);
    for (std::size_t line = 0; s.size() < size; line++) {
        s += std::to_string(line) + '\t';
        for (auto w = 3 + rng() % 10; w > 0; w--) s += std::string(kWords[rng() % 15]) + ' ';
        s += '\t' + std::to_string(rng() % 100000) + '\t' + kStatus[rng() % 3] + '\n';
    }
    s.resize(size);
    return s;
}

// Bytes in which no three in a row occur twice (a prefix of a de Bruijn sequence of order 3
// over all 256 values): no match at all, so every byte is one code.
std::string unique_triples(std::size_t n) {
    std::string out;
    int a[5] = {};
    const std::function<void(int, int)> step = [&](int t, int p) {
        if (out.size() >= n) return;
        if (t > 3) {
            if (3 % p == 0)
                for (int j = 1; j <= p; j++) out += static_cast<char>(a[j]);
            return;
        }
        a[t] = a[t - p];
        step(t + 1, p);
        for (int j = a[t - p] + 1; j < 256; j++) {
            a[t] = j;
            step(t + 1, t);
        }
    };
    step(1, 1);
    out.resize(n);
    return out;
}

// The decompressed stream of an archive file made by the test helper.
std::string stream_of(const std::string& file) {
    const std::size_t header = kBpkDataOffset - 30;
    auto get32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<unsigned char>(file[at + i]);
        return v;
    };
    const std::string data = file.substr(kBpkDataOffset, get32(header + 22));
    return lhasa_decode(data, get32(header + 18));
}

struct EncodeCase {
    std::string what;
    std::string input;
};

} // namespace

TEST(Lh5Encode, DecodesBackWithLhasaAndJlha) {
    const std::string random = random_bytes(20000, 1);
    const std::string unique = unique_triples(65536);
    const std::string far = random_bytes(8191, 2);
    const std::string wrap = random_bytes(5000, 3);
    const std::vector<EncodeCase> cases = {
        {"empty", ""},
        {"one byte", "A"},
        {"one repeated symbol", std::string(100000, 'z')},
        {"random bytes", random},
        {"one full block of 65535 codes", unique.substr(0, 65535)},
        {"65536 codes, a second block of one", unique},
        {"a match at distance 8191", far + far.substr(0, 300)},
        {"a match just beyond the window", far + "x" + far.substr(0, 300)},
        {"matches of length 256", "ab" + std::string(2000, 'c') + "ab"},
        {"the window wraps", wrap + wrap + wrap + wrap + wrap},
        {"text", text_records(300000)},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string raw = encode(c.input);
        EXPECT_EQ(raw.empty(), c.input.empty());
        EXPECT_EQ(lhasa_decode(raw, c.input.size()), c.input);
        if (!c.input.empty()) {
            EXPECT_EQ(lh5_extract(raw, c.input.size(), bpk_crc16(c.input)), c.input);
        }
    }
}

TEST(Lh5Encode, Blocks) {
    // A block's head is the number of its codes.
    const std::string unique = unique_triples(65536);
    const std::string one = encode(unique.substr(0, 65535));
    const std::string two = encode(unique);
    EXPECT_EQ(static_cast<unsigned char>(one[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(one[1]), 0xFF);
    EXPECT_EQ(two.compare(0, 2, one, 0, 2), 0);
    EXPECT_GT(two.size(), one.size() + 2);
}

TEST(Lh5Encode, FindsMatchesToTheEdgeOfTheWindow) {
    const std::string far = random_bytes(8191, 5);
    const std::string repeated = encode(far + far.substr(0, 2000));
    const std::string beyond = encode(far + "x" + far.substr(0, 2000));
    EXPECT_LT(repeated.size(), far.size() + 100);
    EXPECT_GT(beyond.size(), far.size() + 1900);
    // 10 000 copies of one byte: a literal and matches of 256, a few bits each.
    EXPECT_LT(encode(std::string(10000, 'q')).size(), 40u);
}

TEST(Lh5Encode, WithinThreePercentOfJlha) {
    std::vector<EncodeCase> inputs;
    for (const BpkFixture& f : bpk_good_fixtures())
        if (f.name.ends_with("lh5")) inputs.push_back({f.name, stream_of(f.file)});
    inputs.push_back({"10 MB of text records", text_records(10u << 20)});
    for (const EncodeCase& c : inputs) {
        SCOPED_TRACE(c.what);
        const std::string ours = encode(c.input);
        const std::string jlha = lh5_compress(c.input);
        EXPECT_LE(ours.size(), jlha.size() * 103 / 100) << ours.size() << " vs " << jlha.size();
        EXPECT_EQ(lhasa_decode(ours, c.input.size()), c.input);
    }
}
