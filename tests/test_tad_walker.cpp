// The walker of TAD streams: framing, runs and bodies in pieces, nesting, language specifiers and
// planes, and the same result however the input arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "src/stream.h"
#include "tad/input.h"
#include "tad/walker.h"
#include "tests/support/expect.h"

using namespace morvel;
using namespace morvel::tad;

namespace {

// Every call as a line, and the bytes and codes delivered.
class Recorder : public Document {
  public:
    // Logs one line per call, not per character, so where a run is cut shows in the log. The words
    // that depend on a flag are added only when the flag is set, which keeps the expected strings
    // of plain cases short.
    void characters(const Chars& c) override {
        log += "chars@" + std::to_string(c.offset) + " d" + std::to_string(c.depth) + " " +
               plane(c.plane) + " n" + std::to_string(c.count) + (c.continued ? " cont" : "") +
               "\n";
        // Codes are appended with nothing between calls, so two walks that cut the same run at
        // different places still compare equal here.
        codes.insert(codes.end(), c.codes, c.codes + c.count);
        // One entry per call with a space after each, so an expected value ends in a space too.
        planes += plane(c.plane) + " ";
    }
    void language(const Language& l) override {
        // plane() is asked for only when the specifier is complete; otherwise the log gives the
        // number of prefix words seen.
        log += "lang@" + std::to_string(l.offset) + " " +
               (l.complete ? plane(l.plane()) : "incomplete x" + std::to_string(l.prefix)) + "\n";
    }
    void segment_begin(const Segment& s) override {
        // "pieces" is printed when whole is false: for a body over the limit and for a header that
        // was cut.
        log += "begin@" + std::to_string(s.offset) + " d" + std::to_string(s.depth) + " " +
               hex(s.id) + " len" + std::to_string(s.length) + (s.large ? " large" : "") +
               (s.header_cut ? " header-cut" : "") + (s.whole ? "" : " pieces") + "\n";
    }
    void item(const Segment&, const Item& item) override {
        // An item is known in the log only by its position in the Item variant. Expected logs
        // build the same number with index_of, so reordering the variant doesn't break them.
        log += "item " + std::to_string(item.index());
        if (const auto* v = std::get_if<VirtualObject>(&item)) links.push_back(v->index);
        log += "\n";
    }
    void raw(const Segment&, const Raw& r) override {
        // The reason is logged as its number, and the expected logs and joined() spell these
        // numbers out. Renumbering the enumeration means changing those strings as well.
        log += "raw " + std::to_string(static_cast<int>(r.reason)) + " at" + std::to_string(r.at) +
               " n" + std::to_string(r.size) + "\n";
        // Raw bytes of all segments are joined in order of arrival, so a body given in pieces can
        // be compared with the original in one step.
        bytes.append(reinterpret_cast<const char*>(r.bytes), r.size);
    }
    void segment_end(const Segment& s) override {
        log += "end present" + std::to_string(s.present) + (s.truncated ? " truncated" : "") + "\n";
    }
    void odd_byte(std::uint64_t offset, int, unsigned char b) override {
        log += "odd@" + std::to_string(offset) + " " + hex(b) + "\n";
    }
    static std::string plane(const Plane& p) {
        return "(" + std::to_string(p.iter) + "," + hex(p.code) + ")";
    }
    // Upper case without leading zeros: 0x0A gives "A" and 0xFFE1 gives "FFE1". Sixteen characters
    // leave ample room for a 32-bit value and its terminator.
    static std::string hex(unsigned v) {
        char b[16];
        std::snprintf(b, sizeof b, "%X", v);
        return b;
    }
    std::string log, bytes, planes;
    std::vector<std::uint16_t> codes;
    std::vector<std::size_t> links;
};

template <typename T>
std::string index_of() {
    // T must be default-constructible and an alternative of Item; its field values play no part in
    // the index.
    return std::to_string(Item(T{}).index());
}

// Walks a stream that lies in memory and returns what was recorded. Pass result when the test also
// needs the problems, the size or the read error.
Recorder walk_memory(const std::string& tad, const WalkOptions& options = {},
                     WalkResult* result = nullptr) {
    Recorder r;
    WalkResult w = walk(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), r, options);
    if (result != nullptr) *result = w;
    return r;
}

// An Input that hands out its bytes a few at a time, and can fail after some of them.
class TrickleInput final : public Input {
  public:
    // Keeps a reference to data, so the string must outlive the input and must not be a temporary.
    // With the default fail_at the reads don't fail, and the end of the data shows as a read of 0
    // bytes.
    TrickleInput(const std::string& data, std::size_t step, std::size_t fail_at = SIZE_MAX)
        : data_(data), step_(step), fail_at_(fail_at) {}
    long read(unsigned char* p, std::size_t n) override {
        // Checked before copying, so the bytes ahead of the failure point are delivered first.
        // With step 100 and fail_at 300, three reads give 100 bytes each and the fourth returns -1
        // with EIO.
        if (pos_ >= fail_at_) {
            error_ = EIO;
            return -1;
        }
        // The smallest of four bounds: the caller's room, the step, the data left and the distance
        // to the failure point. It keeps pos_ from passing either end, so the two subtractions
        // can't wrap.
        std::size_t k = std::min({n, step_, data_.size() - pos_, fail_at_ - pos_});
        std::memcpy(p, data_.data() + pos_, k);
        pos_ += k;
        return static_cast<long>(k);
    }

  private:
    const std::string& data_;
    std::size_t step_, fail_at_, pos_ = 0;
};

// The short header: id, then body length in bytes, both little-endian words. The length isn't tied
// to what the caller appends, which is how the cut bodies are made.
std::string seg_header(unsigned id, unsigned length) {
    return le16(id) + le16(length);
}

} // namespace

TEST(TadWalker, Framing) {
    // Each case gives a stream, its full log and the kinds of problem in order. In the long
    // header, E5 FF is the id 0xFFE5, FF FF says that a four-byte length follows, and 02 00 00 00
    // is that length. Strings holding zero bytes are given an explicit size, as a literal would
    // otherwise end at the first zero. In the last case the second segment starts at 4 + 3 = 7: no
    // padding follows an odd body.
    struct Case {
        const char* what;
        std::string tad;
        std::string log;
        std::vector<Problem::Kind> problems;
    } cases[] = {
        {"0xFFFF opens a segment",
         seg_header(0xFFFF, 2) + "ab",
         "begin@0 d0 FFFF len2\nraw 0 at0 n2\nend present2\n",
         {}},
        {"0xFF7F is a character", le16(0xFF7F), "chars@0 d0 (0,21) n1\n", {}},
        {"a long header",
         std::string("\xE5\xFF\xFF\xFF\x02\x00\x00\x00zz", 10),
         "begin@0 d0 FFE5 len2 large\nraw 1 at0 n2\nend present2\n",
         {}},
        {"a header cut short",
         "\xE1\xFF\x05",
         "begin@0 d0 FFE1 len0 header-cut pieces\n"
         "end present0 truncated\n",
         {Problem::header_cut}},
        {"a long header cut short",
         std::string("\xE1\xFF\xFF\xFF\x01", 5),
         "begin@0 d0 FFE1 len0 large header-cut pieces\nend present0 truncated\n",
         {Problem::header_cut}},
        {"a body cut short",
         seg_header(0xFFE1, 10) + "abc",
         "begin@0 d0 FFE1 len10\nraw 3 at0 n3\nend present3 truncated\n",
         {Problem::body_cut}},
        {"an odd last byte",
         le16(0x2422) + "\x07",
         "chars@0 d0 (0,21) n1\nodd@2 7\n",
         {Problem::odd_byte}},
        {"empty", "", "", {Problem::empty}},
        {"extra bytes after the fields",
         segment(0xA2, {0x80C0, 0x1234}, 0, 2),
         "begin@0 d0 FFA2 len6\nitem " + index_of<FontSize>() + "\nraw 2 at4 n2\nend present6\n",
         {}},
        {"a fusen segment without room for its word",
         seg_header(0xFFA2, 1) + "x",
         "begin@0 d0 FFA2 len1\nraw 1 at0 n1\nend present1\n",
         {Problem::odd_length}},
        {"an odd length, the next segment at an odd offset",
         seg_header(0xFFE5, 3) + "abc" + seg_header(0xFFE2, 0),
         "begin@0 d0 FFE5 len3\nraw 1 at0 n3\nend present3\nbegin@7 d0 FFE2 len0\nitem " +
             index_of<TextEnd>() + "\nend present0\n",
         {Problem::odd_length}},
    };
    for (const Case& c : cases) {
        WalkResult w;
        EXPECT_EQ(walk_memory(c.tad, {}, &w).log, c.log) << c.what;
        // Stops the test on a mismatch, since the loop below indexes both lists up to the expected
        // count.
        ASSERT_EQ(w.problems.size(), c.problems.size()) << c.what;
        for (std::size_t i = 0; i < c.problems.size(); i++)
            EXPECT_EQ(w.problems[i].kind, c.problems[i]) << c.what;
        // The size counts the whole input, even when a header or body was cut short.
        EXPECT_EQ(w.size, c.tad.size()) << c.what;
    }
}

TEST(TadWalker, LongRunsComeInPieces) {
    std::string tad;
    std::vector<std::uint16_t> expected;
    // The codes run from 0x2121 to 0x7F20, below the 0xFExx specifiers and the segment ids, so all
    // 40000 form a single run.
    for (unsigned i = 0; i < 40000; i++) {
        const auto c = static_cast<std::uint16_t>(0x2121 + i % 0x5E00);
        tad += le16(c);
        expected.push_back(c);
    }
    const Recorder r = walk_memory(tad);
    // A piece holds at most 16384 codes, or 32768 bytes, hence the offsets. The last has 40000 - 2
    // * 16384 = 7232, and "cont" marks those that carry on a run.
    EXPECT_EQ(r.log, "chars@0 d0 (0,21) n16384\n"
                     "chars@32768 d0 (0,21) n16384 cont\n"
                     "chars@65536 d0 (0,21) n7232 cont\n");
    EXPECT_EQ(r.codes, expected);
}

TEST(TadWalker, LargeBodiesComeInPieces) {
    WalkOptions small;
    // Far below the body size, so the body is handed over as raw pieces instead of being held
    // whole.
    small.body_limit = 16;
    std::string body(200000, '\0');
    for (std::size_t i = 0; i < body.size(); i++) body[i] = static_cast<char>(i * 7);
    // 200000 doesn't fit in a 16-bit length, so the long header is needed: 0xFFFF, then the low
    // word 0x0D40 and the high word 0x0003.
    const std::string tad =
        std::string("\xE5\xFF\xFF\xFF", 4) + le16(200000 & 0xFFFF) + le16(200000 >> 16) + body;
    WalkResult w;
    Recorder r = walk_memory(tad, small, &w);
    EXPECT_EQ(r.log, "begin@0 d0 FFE5 len200000 large pieces\n"
                     "raw 4 at0 n65536\nraw 4 at65536 n65536\nraw 4 at131072 n65536\n"
                     "raw 4 at196608 n3392\nend present200000\n");
    EXPECT_EQ(r.bytes, body);
    EXPECT_TRUE(w.problems.empty());

    // Cut short: known at the end.
    r = walk_memory(tad.substr(0, 100008), small, &w);
    // The cut leaves 100008 bytes; less the 8 of the long header, 100000 of the body are present.
    EXPECT_NE(r.log.find("end present100000 truncated\n"), std::string::npos) << r.log;
    ASSERT_EQ(w.problems.size(), 1u);
    EXPECT_EQ(w.problems[0].kind, Problem::body_cut);
    EXPECT_EQ(w.problems[0].present, 100000u);
}

// Whatever sizes the input's reads have, and in memory, the walk is the same.
TEST(TadWalker, InputInPiecesWalksAsInMemory) {
    // A fixed seed gives the same numbers on each run, so a failing round can be reached again.
    std::mt19937 engine(14);
    auto rng = [&engine] { return static_cast<unsigned>(engine()); };
    WalkOptions small;
    // Short bodies are 0 to 199 bytes long, so they fall on both sides of this limit.
    small.body_limit = 64;
    for (int round = 0; round < 300; round++) {
        std::string tad;
        // Between 0 and 11 parts, drawn once when the loop starts; 0 tests the empty stream.
        for (int i = static_cast<int>(rng() % 12); i > 0; i--) {
            switch (rng() % 4) {
            case 0:
                for (unsigned n = rng() % 300; n > 0; n--) tad += le16(0x2121 + rng() % 0x5E5E);
                break;
            case 1: {
                // About a third of the bodies are over 65536 bytes, longer than one raw piece, so
                // they also test how a body is split.
                const unsigned len = rng() % 3 == 0 ? 70000 + rng() % 1000 : rng() % 200;
                const std::string body(len, static_cast<char>(rng()));
                // 0xFFFF in the short length field announces the long form, so a length from that
                // value up can't be written there.
                if (len >= 0xFFFF) {
                    tad += le16(0xFF80 + rng() % 0x80) + le16(0xFFFF) + le16(len & 0xFFFF) +
                           le16(len >> 16) + body;
                } else {
                    tad += seg_header(0xFF80 + rng() % 0x80, len) + body;
                }
                break;
            }
            case 2:
                // The first word can itself be 0xFEFE, and the second is often missing its ending,
                // so incomplete specifiers turn up as well.
                tad += le16(0xFE00 + rng() % 0x100) + (rng() % 2 ? le16(0xFEFE) : "");
                break;
            default:
                // A single byte shifts what follows to the other parity. Later words may then be
                // read as other codes, or as headers with arbitrary lengths, which brings in cut
                // and odd items.
                tad += static_cast<char>(rng());
            }
        }
        const Recorder whole = walk_memory(tad, small);
        // Steps of 1 and 3 split words and headers across reads; 4096 still splits the large
        // bodies. The logs are compared as they are, so the pieces must be cut at the same places
        // as in memory.
        for (std::size_t step : {1u, 3u, 4096u}) {
            TrickleInput in(tad, step);
            Recorder r;
            const WalkResult w = walk(in, r, small);
            EXPECT_EQ(r.log, whole.log) << "round " << round << " step " << step;
            EXPECT_EQ(r.bytes, whole.bytes);
            EXPECT_EQ(w.size, tad.size());
        }
        // Leaves after the first bad round, so that one fault doesn't fill the output with
        // hundreds of messages.
        if (HasFailure()) return;
    }
}

// The log with the pieces that depend on how the bytes arrive joined up: runs of characters left
// out (their codes are compared), the raw pieces of one large body as one.
std::string joined(const std::string& log) {
    // Example: raw pieces of 65536, 65536, 65536 and 3392 bytes become the one line "raw 4
    // n200000", without their positions.
    std::string out;
    std::size_t i = 0;
    unsigned long long large = 0;
    bool in_large = false;
    while (i < log.size()) {
        // Relies on each line ending in a newline, as Recorder writes them. Without one, e would
        // be npos and i would wrap to 0, and the loop wouldn't end.
        const std::size_t e = log.find('\n', i);
        const std::string line = log.substr(i, e - i);
        i = e + 1;
        if (line.rfind("chars@", 0) == 0) continue;
        if (line.rfind("raw 4 ", 0) == 0) {
            large += std::stoull(line.substr(line.rfind(" n") + 2));
            in_large = true;
            continue;
        }
        // The sum is written when the next line of another kind arrives, normally the segment's
        // end line. Pieces at the very end of a log, with nothing after them, would be dropped.
        if (in_large) out += "raw 4 n" + std::to_string(large) + "\n";
        in_large = false;
        large = 0;
        out += line + "\n";
    }
    return out;
}

// Fed to the push walker in pieces of any size, the stream gives the items walk() gives.
TEST(TadWalker, FedInPiecesWalksAsInMemory) {
    std::mt19937 engine(28);
    auto rng = [&engine] { return static_cast<unsigned>(engine()); };
    WalkOptions small;
    small.body_limit = 64;
    int large = 0;
    for (int round = 0; round < 300; round++) {
        std::string tad;
        for (int i = static_cast<int>(rng() % 12); i > 0; i--) {
            switch (rng() % 5) {
            case 0:
                for (unsigned n = rng() % 300; n > 0; n--) tad += le16(0x2121 + rng() % 0x5E5E);
                break;
            case 1: {
                const unsigned len = rng() % 3 == 0 ? 70000 + rng() % 1000 : rng() % 200;
                const std::string body(len, static_cast<char>(rng()));
                if (len >= 0xFFFF) {
                    tad += le16(0xFF80 + rng() % 0x80) + le16(0xFFFF) + le16(len & 0xFFFF) +
                           le16(len >> 16) + body;
                } else {
                    tad += seg_header(0xFF80 + rng() % 0x80, len) + body;
                }
                // Counts the bodies generated above the limit, for the check after the last round.
                if (len > small.body_limit) large++;
                break;
            }
            case 2:
                tad += le16(0xFE00 + rng() % 0x100) + (rng() % 2 ? le16(0xFEFE) : "");
                break;
            case 3: // a text block and its end, whose items change the plane
                tad += seg_header(0xFFE1, 24) + std::string(22, '\0') + le16(0x0021 + rng() % 3) +
                       le16(0x2330) + seg_header(0xFFE2, 0);
                break;
            default:
                tad += static_cast<char>(rng());
            }
        }
        WalkResult whole_result;
        const Recorder whole = walk_memory(tad, small, &whole_result);
        // The upper bound for one piece: 1 feeds byte by byte, while 100000 can hold many items,
        // or a large body, in one call. Each piece's size is drawn anew.
        for (unsigned most : {1u, 7u, 300u, 100000u}) {
            Recorder r;
            PushWalker push(r, small);
            for (std::size_t at = 0; at < tad.size();) {
                const std::size_t n = std::min<std::size_t>(1 + rng() % most, tad.size() - at);
                push.feed(reinterpret_cast<const unsigned char*>(tad.data()) + at, n);
                at += n;
                // What is held back is one unfinished item: a header and a body up to the
                // limit, or a run of 0xFEFE words, which is cut after a window's worth.
                EXPECT_LE(at - push.walked(), Source::kWindow + 8 + small.body_limit) << round;
            }
            // finish() comes after the last feed: until then an unfinished header or body could
            // still be completed, so only now can it be reported as cut.
            const WalkResult w = push.finish();
            // Unlike the test with reads, this one compares joined logs, because the cuts may
            // follow the sizes fed. The codes and bytes below make up for what joined() leaves
            // out.
            EXPECT_EQ(joined(r.log), joined(whole.log)) << "round " << round << " most " << most;
            EXPECT_EQ(r.codes, whole.codes);
            EXPECT_EQ(r.bytes, whole.bytes);
            EXPECT_EQ(w.size, tad.size());
            ASSERT_EQ(w.problems.size(), whole_result.problems.size());
            for (std::size_t k = 0; k < w.problems.size(); k++) {
                EXPECT_EQ(w.problems[k].kind, whole_result.problems[k].kind);
                // Offsets must agree too, so a problem is placed by its position in the stream,
                // not within the piece fed.
                EXPECT_EQ(w.problems[k].offset, whole_result.problems[k].offset);
            }
        }
        // Without characters: the same segments and languages, and no run of characters.
        WalkOptions segments_only = small;
        segments_only.characters = false;
        Recorder r;
        PushWalker push(r, segments_only);
        for (std::size_t at = 0; at < tad.size();) {
            const std::size_t n = std::min<std::size_t>(1 + rng() % 64, tad.size() - at);
            push.feed(reinterpret_cast<const unsigned char*>(tad.data()) + at, n);
            at += n;
        }
        // Runs that aren't delivered still count towards the size.
        EXPECT_EQ(push.finish().size, tad.size());
        // joined() drops the character lines of the full walk, so both logs should hold just the
        // segments, items, languages and odd bytes.
        EXPECT_EQ(joined(r.log), joined(whole.log)) << "round " << round << " without characters";
        EXPECT_TRUE(r.codes.empty());
        if (HasFailure()) return;
    }
    // Guards the test itself: if the generator changed so that large bodies became rare, the
    // comparisons would still pass but prove little.
    EXPECT_GT(large, 20);
}

TEST(TadWalker, ReadFailureStopsTheWalk) {
    // Bytes of 0x22 pair up as the character 0x2222, so the read failure is the only thing that
    // can end the walk early.
    const std::string tad = std::string(1000, '\x22');
    TrickleInput in(tad, 100, 300);
    Recorder r;
    const WalkResult w = walk(in, r);
    EXPECT_TRUE(w.read_failed);
    EXPECT_EQ(w.read_error, EIO);
    // The bytes read before the failure are counted, and the 700 after it are not.
    EXPECT_EQ(w.size, 300u);
}

TEST(TadWalker, LanguageSpecifiers) {
    // With n words 0xFEFE in front, 0x00xx gives iter 2n - 1 and 0xFExx gives 2n, and the low byte
    // is the code: 0xFEFE 0xFEFE 0x0021 is (3,21). If another word comes instead, the specifier is
    // incomplete, the plane stays as it was, and that word is read on its own as a character or a
    // segment.
    struct Case {
        std::vector<unsigned> words;
        std::string log;
    } cases[] = {
        {{0xFE21}, "lang@0 (0,21)\n"},
        {{0xFE29, 0x2422}, "lang@0 (0,29)\nchars@2 d0 (0,29) n1\n"},
        {{0xFEFE, 0x0021}, "lang@0 (1,21)\n"},
        {{0xFEFE, 0xFE21}, "lang@0 (2,21)\n"},
        {{0xFEFE, 0xFEFE, 0x0021}, "lang@0 (3,21)\n"},
        {{0xFEFE, 0xFEFE, 0xFE21}, "lang@0 (4,21)\n"},
        {{0xFEFE, 0x000A}, "lang@0 (1,A)\n"},
        {{0xFEFE}, "lang@0 incomplete x1\n"},
        {{0xFE29, 0xFEFE, 0xFEFE, 0x2422},
         "lang@0 (0,29)\nlang@2 incomplete x2\nchars@6 d0 (0,29) n1\n"},
        {{0xFEFE, 0xFFE2, 0x0000},
         "lang@0 incomplete x1\nbegin@2 d0 FFE2 len0\nitem " + index_of<TextEnd>() +
             "\nend present0\n"},
    };
    for (const Case& c : cases) {
        std::string tad;
        for (unsigned w : c.words) tad += le16(w);
        EXPECT_EQ(walk_memory(tad).log, c.log);
    }
}

// A text block starts the plane of its lang field, and its end brings back the plane before it.
TEST(TadWalker, PlanesPerBlock) {
    // A text block's start with lang as its eleventh word; the test depends on that position.
    const auto text = [](unsigned lang) {
        return segment(0xE1, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF88, 0xFF88, lang, 0});
    };
    const std::string figure = segment(0xE3, std::vector<unsigned>(12, 0));
    // Plane 29 is set, the text block starts 30 and its character is read there. 0xFE31 then
    // changes the plane inside the block, but the end segment brings back 29 for the second
    // character. The figure block does the same with 0xFE21, so the third is in 29 again.
    const std::string tad = le16(0xFE29) + text(0x0030) + le16(0x2422) + le16(0xFE31) +
                            segment(0xE2, {}) + le16(0x2422) + figure + le16(0xFE21) +
                            segment(0xE4, {}) + le16(0x2422);
    EXPECT_EQ(walk_memory(tad).planes, "(0,30) (0,29) (0,29) ");
}

TEST(TadWalker, OverlayBodiesNest) {
    const std::string inner =
        segment(0xA0, {}, 0, 8) + le16(0x215D) + segment(0xAD, {200}, 0, 0) + le16(0x215D);
    // Wraps a stream in an overlay definition: a 4-byte header and one word, so the inner stream
    // starts 6 bytes in. The length counts that word, hence the 2, and the explicit size keeps the
    // zero byte.
    const auto overlay = [](const std::string& stream) {
        return le16(0xFFA0) + le16(static_cast<unsigned>(2 + stream.size())) +
               std::string("\x00\x03", 2) + stream;
    };
    const std::string tad = le16(0x2422) + overlay(inner) + le16(0x2422);
    // Offsets inside the overlay are those of the whole stream: it begins at 2, so its content
    // starts at 2 + 6 = 8. The inner stream is 6 + 2 + 8 + 2 = 18 bytes, which with the word makes
    // len20. The outer end line comes only after the nested lines.
    EXPECT_EQ(walk_memory(tad).log, "chars@0 d0 (0,21) n1\n"
                                    "begin@2 d0 FFA0 len20\nitem " +
                                        index_of<OverlayDefinition>() +
                                        "\n"
                                        "begin@8 d1 FFA0 len2\nitem " +
                                        index_of<FillLine>() +
                                        "\nend present2\n"
                                        "chars@14 d1 (0,21) n1\n"
                                        "begin@16 d1 FFAD len4\nitem " +
                                        index_of<Variable>() +
                                        "\nend present4\n"
                                        "chars@24 d1 (0,21) n1\n"
                                        "end present20\n"
                                        "chars@26 d0 (0,21) n1\n");

    // Nine levels: the innermost stream is left as raw bytes.
    std::string nested = le16(0x2422);
    // Each level adds 6 bytes in front, so the ninth overlay begins at 8 * 6 = 48 with depth 8.
    // Its two bytes of content would be depth 9, which must not appear in the log.
    for (int level = 0; level < 9; level++) nested = overlay(nested);
    const std::string log = walk_memory(nested).log;
    EXPECT_NE(log.find("begin@48 d8 FFA0"), std::string::npos) << log;
    EXPECT_NE(log.find("raw 1 at2 n2\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("d9"), std::string::npos) << log;
}

TEST(TadWalker, VirtualObjectsAreCountedFromTheInformationSegment) {
    const std::string v = segment(0xE6, std::vector<unsigned>(15, 0));
    const std::string info = segment(0xE0, {0, 2, 0x122});
    // The first two objects get 0 and 1; the information segment restarts the count, so the one
    // after it is 0 again.
    EXPECT_EQ(walk_memory(v + v + info + v).links, (std::vector<std::size_t>{0, 1, 0}));
}

TEST(TadWalker, SpecifiedFusenBodiesAreHeldWhole) {
    WalkOptions options;
    // Both bodies declare more than this, yet the callback must still get the first one whole in a
    // single call.
    options.body_limit = 16;
    std::vector<std::string> bodies;
    std::vector<bool> whole;
    options.specified_fusen = [&](const Segment& seg, std::vector<unsigned char>& body) {
        // Copied out, so the checks after the walk don't depend on the walker's buffer.
        bodies.emplace_back(body.begin(), body.end());
        whole.push_back(seg.whole);
    };
    std::string body(100, 'q');
    // Declares 300 MiB, 0x12C00000, as the low word 0 and the high word 0x12C0. Only ten bytes
    // follow, so the limit on held bodies is tested without building such a body.
    const std::string big = std::string("\xE7\xFF\xFF\xFF", 4) + le16(0) + le16((300u << 20) >> 16);
    WalkResult w;
    walk_memory(seg_header(0xFFE7, 100) + body + big + "0123456789", options, &w);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], body);
    EXPECT_TRUE(whole[0]);
    EXPECT_EQ(bodies[1], "0123456789"); // only the first bytes of a body over 256 MiB
    EXPECT_FALSE(whole[1]);
    // The single problem is the second body, which lacks nearly all of its declared length; going
    // over body_limit is not a problem in itself.
    ASSERT_EQ(w.problems.size(), 1u);
    EXPECT_EQ(w.problems[0].kind, Problem::body_cut);
}

TEST(TadWalker, StopsWhenTheDocumentIsDone) {
    class Once final : public Document {
      public:
        void characters(const Chars&) override { calls++; }
        // Turns true after the first call. The stream is one run of 50000 characters, which would
        // otherwise come in four pieces, so a count of 1 shows that the walker asks between the
        // pieces of a run.
        bool stopped() const override { return calls > 0; }
        int calls = 0;
    } once;
    const std::string tad(100000, '\x22');
    const WalkResult w = walk(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), once);
    EXPECT_EQ(once.calls, 1);
    // The size tells how far the walk got, so after an early stop it is less than the input.
    EXPECT_LT(w.size, tad.size());
}
