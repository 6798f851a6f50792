// The walker: framing, characters, language specifiers, planes and nesting. Each reading function
// consumes one item and returns the offset where the next item starts.
#include "tad/walker.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "src/revf.h"
#include "src/segsym.h"
#include "tad/decode.h"
#include "tad/input.h"

namespace morvel::tad {

namespace {

using tad_format::has_fusen;
using tad_format::load_le16;
using tad_format::load_le32;

constexpr std::size_t kCharsPiece = 16 * 1024; // codes per Chars call
constexpr std::size_t kPlaneStack = 256;       // text and figure blocks whose plane is restored
constexpr std::size_t kPrefix = 4096;          // bytes kept of a TS_DFUSEN too large to hold
constexpr std::uint16_t kMultiLanguage = 0xFEFE;
// Longest segment, header included, that name() compares with the presets; it also sizes the
// buffer there.
constexpr std::size_t kLargestPreset = 64;

// Tells whether a word can close a specifier that began with 0xFEFE: 0x0021 and 0xFE21 can, 0x2121
// and a further 0xFEFE cannot.
bool ends_language(std::uint16_t w) {
    return (w & 0xFF00) == 0 || ((w & 0xFF00) == 0xFE00 && w != kMultiLanguage);
}

// The bytes at the front of p[0, n) that are whole words of characters: no word opens a
// segment or is a language specifier. Eight bytes at a time while no word is 0xFE00 or more.
std::size_t character_bytes(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    for (; std::endian::native == std::endian::little && i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        // Little-endian words: a word is 0xFE00 or more when its high byte, inverted and with
        // the lowest bit cleared, is 0: a 16-bit lane of y that is 0.
        const std::uint64_t y = ~v & 0xFE00FE00FE00FE00;
        if (((y - 0x0001000100010001) & ~y & 0x8000800080008000) != 0) break;
    }
    for (; i + 2 <= n; i += 2) {
        const std::uint16_t w = load_le16(p + i);
        if (tad_format::opens_segment(w) || tad_format::is_language(w)) break;
    }
    return i;
}

// The plane a text block's lang field starts: 0x00nn and 0xFEnn name (0, nn).
Plane plane_of_lang(std::uint16_t lang) {
    // 0x0021 and 0xFE21 both give (0, 0x21); a value such as 0x1234 is kept entire as (0, 0x1234).
    const unsigned hi = lang >> 8;
    if (hi == 0 || hi == 0xFE) return {0, static_cast<std::uint16_t>(lang & 0xFF)};
    return {0, lang};
}

class Walker {
  public:
    Walker(Source& src, Document& doc, const WalkOptions& options, int depth, std::size_t& vobj,
           WalkResult* result)
        : src_(&src), doc_(doc), options_(options), depth_(depth), vobj_(vobj), result_(result) {}

    void run();
    // Reads on from another source (the push walker's next piece of complete items).
    void reset_source(Source& src) { src_ = &src; }

  private:
    std::uint64_t characters();
    std::uint64_t language();
    std::uint64_t segment();
    std::uint64_t odd_byte();
    bool read_header(Segment& seg);
    void whole_body(Segment& seg);
    void read_whole(Segment& seg, std::vector<unsigned char>* kept);
    void name(Segment& seg);
    void body_in_pieces(Segment& seg, std::vector<unsigned char>* prefix);
    void decode(const Segment& seg);
    void after_item(const Segment& seg, Item& item);
    void nested(const Segment& seg, const unsigned char* p, std::size_t n);
    void raw(const Segment& seg, RawReason why, const char* detail, const unsigned char* p,
             std::size_t n, std::uint64_t at) {
        doc_.raw(seg, Raw{why, detail, p, n, at});
    }
    void problem(const Problem& p) {
        if (result_ != nullptr) result_->problems.push_back(p);
    }

    Source* src_;
    Document& doc_;
    const WalkOptions& options_;
    int depth_;
    // Shared with the walkers of nested overlays, so that numbering runs on through them.
    std::size_t& vobj_;
    WalkResult* result_; // the outermost walk only
    Plane plane_;
    std::vector<Plane> planes_;
    std::uint64_t deep_blocks_ = 0; // blocks opened beyond the plane stack
    // Allocated by the first run of characters and then reused: the codes pointer in a Chars is
    // overwritten by the next piece.
    std::vector<std::uint16_t> codes_;
    std::vector<unsigned char> body_;
};

void Walker::run() {
    for (;;) {
        const std::size_t n = src_->fill(2);
        if (n == 0 || src_->failed() || doc_.stopped()) break;
        if (n == 1) {
            odd_byte();
            break;
        }
        const std::uint16_t w = load_le16(src_->data());
        if (tad_format::opens_segment(w)) {
            segment();
        } else if (tad_format::is_language(w)) {
            language();
        } else {
            characters();
        }
    }
}

std::uint64_t Walker::odd_byte() {
    const std::uint64_t at = src_->offset();
    doc_.odd_byte(at, depth_, src_->data()[0]);
    src_->skip(1);
    problem({Problem::odd_byte, at, 0, 0, 0});
    return src_->offset();
}

std::uint64_t Walker::characters() {
    if (!options_.characters) {
        for (;;) {
            const std::size_t n = src_->fill(2 * kCharsPiece);
            if (n < 2) break;
            const std::size_t i = character_bytes(src_->data(), n);
            src_->skip(i);
            if (i < (n & ~std::size_t{1})) break;
        }
        return src_->offset();
    }
    if (codes_.empty()) codes_.resize(kCharsPiece);
    Chars c{src_->offset(), depth_, plane_, codes_.data(), 0, false};
    for (;;) {
        const std::size_t n = src_->fill(2 * (kCharsPiece - c.count));
        if (n < 2) break; // the end (an odd last byte is left to run)
        const unsigned char* p = src_->data();
        std::size_t i = 0;
        bool stop = false;
        for (; i + 2 <= n; i += 2) {
            const std::uint16_t w = load_le16(p + i);
            if (tad_format::opens_segment(w) || tad_format::is_language(w)) {
                stop = true;
                break;
            }
            codes_[c.count++] = w;
        }
        src_->skip(i);
        if (stop) break;
        if (c.count == kCharsPiece) {
            doc_.characters(c);
            c = Chars{src_->offset(), depth_, plane_, codes_.data(), 0, true};
            if (doc_.stopped()) break;
        }
    }
    if (c.count > 0) doc_.characters(c);
    return src_->offset();
}

std::uint64_t Walker::language() {
    Language l;
    l.offset = src_->offset();
    l.depth = depth_;
    std::uint16_t w = load_le16(src_->data());
    while (w == kMultiLanguage) {
        l.prefix++;
        src_->skip(2);
        if (src_->fill(2) < 2) break;
        w = load_le16(src_->data());
    }
    if (l.prefix == 0 || (src_->available() >= 2 && ends_language(w))) {
        l.last = w;
        src_->skip(2);
        plane_ = l.plane();
    } else {
        l.complete = false;
    }
    doc_.language(l);
    return src_->offset();
}

std::uint64_t Walker::segment() {
    Segment seg;
    seg.offset = src_->offset();
    seg.depth = depth_;
    if (!read_header(seg)) return src_->offset();
    const bool keep = seg.id == seg_word(seg_id::TS_DFUSEN) && options_.specified_fusen;
    if (seg.length <= options_.body_limit || (keep && seg.length <= kWholeLimit)) {
        whole_body(seg);
    } else {
        std::vector<unsigned char> prefix;
        body_in_pieces(seg, keep ? &prefix : nullptr);
        if (keep) options_.specified_fusen(seg, prefix);
    }
    if (!seg.truncated && (seg.length & 1u) != 0)
        problem({Problem::odd_length, seg.offset, seg.id, seg.length, 0});
    return src_->offset();
}

// Reads the identifier and length; false when the data ends inside them (the segment is then
// reported whole).
bool Walker::read_header(Segment& seg) {
    const std::size_t got = src_->fill(tad_format::kLongHeaderSize);
    const unsigned char* h = src_->data();
    seg.id = load_le16(h);
    seg.symbol = seg_symbol_name(static_cast<SCODE>(seg.id & 0xFF));
    if (got >= tad_format::kShortHeaderSize) {
        seg.large = load_le16(h + 2) == tad_format::kLongLength;
        seg.header_size = seg.large ? tad_format::kLongHeaderSize : tad_format::kShortHeaderSize;
    }
    if (seg.header_size == 0 || got < seg.header_size) {
        seg.header_size = got;
        seg.header_cut = seg.truncated = true;
    } else {
        seg.length = seg.large ? load_le32(h + 4) : load_le16(h + 2);
    }
    std::memcpy(seg.header, h, seg.header_size);
    src_->skip(seg.header_size);
    if (!seg.header_cut) return true;
    doc_.segment_begin(seg);
    doc_.segment_end(seg);
    problem({Problem::header_cut, seg.offset, seg.id, 0, 0});
    return false;
}

void Walker::whole_body(Segment& seg) {
    const bool keep = seg.id == seg_word(seg_id::TS_DFUSEN) && options_.specified_fusen;
    std::vector<unsigned char> kept;
    // Reading and naming come before segment_begin, so the document already has the fusen, kind
    // and preset when the segment opens.
    read_whole(seg, keep ? &kept : nullptr);
    name(seg);
    doc_.segment_begin(seg);
    if (seg.truncated) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "declares %u bytes, %llu present", seg.length,
                      static_cast<unsigned long long>(seg.present));
        // A body cut short is not decoded: the bytes present go out raw, and the problem records
        // both lengths.
        raw(seg, RawReason::cut_short, detail, seg.body, seg.present, 0);
        problem({Problem::body_cut, seg.offset, seg.id, seg.length, seg.present});
    } else {
        decode(seg);
    }
    doc_.segment_end(seg);
    // Comes last because the callee may move the bytes away, and seg.body points into kept until
    // then.
    if (keep) options_.specified_fusen(seg, kept);
}

// The body in memory: where it already is (bytes in memory, or the window for a small one), or
// read into a buffer (into *kept for a body the caller keeps).
void Walker::read_whole(Segment& seg, std::vector<unsigned char>* kept) {
    if (kept != nullptr) {
        kept->reserve(seg.length);
        seg.present = src_->append_to(*kept, seg.length);
        seg.body = kept->data();
    } else if (src_->in_memory() || seg.length <= Source::kWindow) {
        seg.present = src_->fill(seg.length);
        seg.body = src_->data();
        src_->skip(static_cast<std::size_t>(seg.present)); // the bytes stay until the next fill
    } else {
        body_.clear();
        body_.reserve(seg.length);
        seg.present = src_->append_to(body_, seg.length);
        seg.body = body_.data();
    }
    seg.whole = true;
    seg.truncated = seg.present < seg.length;
}

// The fusen word, the kind and the preset of a segment whose body is whole.
void Walker::name(Segment& seg) {
    // If the body has no room for the fusen word, fusen stays unset here and decode() reports the
    // segment as malformed.
    if (has_fusen(seg.id) && seg.present >= tad_format::kFusenSize) {
        seg.fusen = true;
        seg.attr = seg.body[0];
        seg.subid = seg.body[1];
    }
    const KindEntry* kind = find_kind(seg.id, seg.fusen ? seg.subid : kNoFusen);
    if (kind != nullptr) seg.kind = kind->name;
    const std::size_t total = seg.header_size + static_cast<std::size_t>(seg.present);
    if (!seg.truncated && total <= kLargestPreset) {
        // Header and body may lie apart in memory, so they are joined here for the comparison. The
        // check on present keeps memcpy from being given the null pointer an empty body may have.
        unsigned char bytes[kLargestPreset];
        std::memcpy(bytes, seg.header, seg.header_size);
        if (seg.present > 0) std::memcpy(bytes + seg.header_size, seg.body, seg.present);
        seg.preset = preset_of(bytes, total);
    }
}

void Walker::body_in_pieces(Segment& seg, std::vector<unsigned char>* prefix) {
    seg.kind = nullptr;
    if (has_fusen(seg.id)) seg.fusen = false; // known only once the first piece is read
    doc_.segment_begin(seg);
    char detail[80];
    std::snprintf(detail, sizeof detail, "%u bytes, over the %zu bytes decoded at once", seg.length,
                  options_.body_limit);
    std::uint64_t done = 0;
    while (done < seg.length) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(seg.length - done, Source::kWindow));
        const std::size_t got = src_->fill(want);
        if (got == 0) break;
        if (prefix != nullptr && prefix->size() < kPrefix)
            prefix->insert(prefix->end(), src_->data(),
                           src_->data() + std::min(got, kPrefix - prefix->size()));
        raw(seg, RawReason::too_large, detail, src_->data(), got, done);
        src_->skip(got);
        done += got;
        if (doc_.stopped()) break;
    }
    seg.present = done;
    seg.truncated = done < seg.length;
    if (seg.truncated) problem({Problem::body_cut, seg.offset, seg.id, seg.length, done});
    doc_.segment_end(seg);
}

// Turns a whole, untruncated body into an item, or into raw bytes with a reason. Every path
// reports the complete body, so no byte goes unmentioned.
void Walker::decode(const Segment& seg) {
    const auto n = static_cast<std::size_t>(seg.present);
    char detail[96];
    if (has_fusen(seg.id) && !seg.fusen) {
        raw(seg, RawReason::malformed, "no room for the fusen word", seg.body, n, 0);
        return;
    }
    const KindEntry* kind = find_kind(seg.id, seg.fusen ? seg.subid : kNoFusen);
    if (kind == nullptr) {
        if (seg.fusen && seg.symbol != nullptr) {
            std::snprintf(detail, sizeof detail, "sub-ID 0x%02X of %s is not described", seg.subid,
                          seg.symbol);
        } else {
            std::snprintf(detail, sizeof detail, "identifier 0x%04X is not described", seg.id);
        }
        raw(seg, RawReason::unknown, detail, seg.body, n, 0);
        return;
    }
    Body body(seg.body, n);
    Item item;
    const std::size_t end = kind->decode(body, item);
    if (end == kMalformed) {
        // These two decoders stand for kinds whose bodies are not laid out in fields, so their
        // refusal is not reported as a malformed body.
        const RawReason why = kind->decode == decode_undescribed   ? RawReason::unknown
                              : kind->decode == decode_application ? RawReason::private_data
                                                                   : RawReason::malformed;
        raw(seg, why, body.detail(), seg.body, n, 0);
        return;
    }
    // The item goes out before the rest of the body, so an overlay's definition precedes its
    // contents.
    after_item(seg, item);
    if (std::holds_alternative<OverlayDefinition>(item)) {
        nested(seg, seg.body + end, n - end);
    } else if (end < n) {
        // For a body of 20 bytes whose fields end at 12, the last 8 go out raw at offset 12.
        raw(seg, RawReason::extra, "after the decoded fields", seg.body + end, n - end, end);
    }
}

// Hands the item over and keeps the stream's state: planes per block, virtual-object count.
void Walker::after_item(const Segment& seg, Item& item) {
    // Numbered before the document sees it, starting from 0; an Info item starts the count again.
    if (auto* v = std::get_if<VirtualObject>(&item)) v->index = vobj_++;
    doc_.item(seg, item);
    if (std::holds_alternative<Info>(item)) vobj_ = 0;
    const auto* text = std::get_if<TextBlock>(&item);
    if (text != nullptr || std::holds_alternative<FigureBlock>(item)) {
        // Figure blocks save the plane as well, though only a text block sets a new one. Beyond
        // kPlaneStack blocks are merely counted, which bounds the memory used.
        if (planes_.size() < kPlaneStack) {
            planes_.push_back(plane_);
        } else {
            deep_blocks_++;
        }
        if (text != nullptr) plane_ = plane_of_lang(text->lang);
    } else if (std::holds_alternative<TextEnd>(item) || std::holds_alternative<FigureEnd>(item)) {
        // The uncounted blocks are the outer ones, so the count must run out first: with 258
        // blocks open, two ends only lower it and the third restores a plane. An end with nothing
        // open changes nothing.
        if (deep_blocks_ > 0) {
            deep_blocks_--;
        } else if (!planes_.empty()) {
            plane_ = planes_.back();
            planes_.pop_back();
        }
    }
}

// An overlay body: a TAD stream of its own, in the system script.
void Walker::nested(const Segment& seg, const unsigned char* p, std::size_t n) {
    // Bounds the recursion. The outermost stream has depth 0, so with kMaxDepth 8 an overlay body
    // found at depth 8 goes out raw.
    if (depth_ + 1 > kMaxDepth) {
        raw(seg, RawReason::malformed, "overlays nested too deep to decode", p, n, seg.present - n);
        return;
    }
    // Gives the inner source its position in the outer stream: for a segment at 100 with a 4-byte
    // header, 50 body bytes and n = 30, it starts at 124.
    Source inner(p, n, seg.offset + seg.header_size + (seg.present - n));
    // The null result keeps problems inside an overlay out of the walk's list, though the document
    // still gets the items. The outer source must not be refilled until run() returns, because p
    // may point into its window.
    Walker walker(inner, doc_, options_, depth_ + 1, vobj_, nullptr);
    walker.run();
}

WalkResult run_walk(Source& src, Document& doc, const WalkOptions& options) {
    WalkResult result;
    // Lives here so that the outermost walker and all nested ones count in the same variable.
    std::size_t vobj = 0;
    Walker walker(src, doc, options, 0, vobj, &result);
    walker.run();
    result.size = src.offset();
    result.read_failed = src.failed();
    result.read_error = src.error();
    // A default Problem has the kind empty. A failed read is left out, since nothing is then known
    // about the data.
    if (result.size == 0 && !result.read_failed) result.problems.push_back({});
    return result;
}

// The bytes at the front of p[0, n) that make whole items, as the walker reads them; *large set
// (and the header's size returned) when the first item is a segment whose body is over limit.
std::size_t whole_items(const unsigned char* p, std::size_t n, std::size_t limit, bool* large) {
    std::size_t i = 0;
    *large = false;
    while (i + 2 <= n) {
        const std::uint16_t w = load_le16(p + i);
        if (tad_format::opens_segment(w)) {
            if (i + tad_format::kShortHeaderSize > n) break;
            std::size_t header = tad_format::kShortHeaderSize;
            std::uint64_t length = load_le16(p + i + 2);
            if (length == tad_format::kLongLength) {
                if (i + tad_format::kLongHeaderSize > n) break;
                header = tad_format::kLongHeaderSize;
                length = load_le32(p + i + 4);
            }
            if (length > limit) {
                if (i == 0) {
                    *large = true;
                    return header;
                }
                break;
            }
            if (i + header + length > n) break;
            i += header + static_cast<std::size_t>(length);
        } else if (tad_format::is_language(w)) {
            std::size_t j = i;
            while (j + 2 <= n && load_le16(p + j) == kMultiLanguage && j - i < Source::kWindow)
                j += 2;
            if (j - i >= Source::kWindow) { // a run of 0xFEFE words this long ends here
                i = j;
                continue;
            }
            if (j + 2 > n) break; // its last word is still to come
            i = j == i || ends_language(load_le16(p + j)) ? j + 2 : j;
        } else {
            i += character_bytes(p + i, n - i);
        }
    }
    return i;
}

} // namespace

struct PushWalker::State {
    State(Document& d, const WalkOptions& o, bool k)
        : doc(d), options(o), keep(k), none(nullptr, 0, 0),
          walker(none, doc, options, 0, vobj, k ? &result : nullptr) {}

    void take(const unsigned char* p, std::size_t n);
    void consume(const unsigned char* p, std::size_t n);
    void walk_items(const unsigned char* p, std::size_t n);
    void large_begin(const unsigned char* h, std::size_t header);
    std::size_t large_piece(const unsigned char* p, std::size_t n);
    void large_end();

    Document& doc;
    WalkOptions options;
    bool keep;
    WalkResult result;
    std::size_t vobj = 0;
    Source none;
    Walker walker;
    std::vector<unsigned char> held;  // the unfinished item at the end of what came
    std::vector<unsigned char> spare; // held's bytes while they are walked
    std::uint64_t base = 0;           // offset of the first byte not walked
    bool large = false;               // a body over the limit is arriving
    Segment seg;                      // ... of this segment
    std::vector<unsigned char> prefix;
    char detail[80] = {};
};

// New bytes: walked where they are when nothing is held, else after what is held.
void PushWalker::State::take(const unsigned char* p, std::size_t n) {
    if (held.empty()) {
        consume(p, n);
        return;
    }
    held.insert(held.end(), p, p + n);
    // While the held item is unfinished its bytes stay where they are.
    bool over = false;
    if (whole_items(held.data(), held.size(), options.body_limit, &over) == 0 && !over) return;
    spare.swap(held);
    held.clear();
    consume(spare.data(), spare.size());
    spare.clear();
}

// Walks the whole items at p, passes a large body on, and holds what is left unfinished.
void PushWalker::State::consume(const unsigned char* p, std::size_t n) {
    while (n > 0 && !doc.stopped()) {
        if (large) {
            const std::size_t t = large_piece(p, n);
            p += t;
            n -= t;
            continue;
        }
        if (!options.characters) {
            const std::size_t c = character_bytes(p, n);
            if (c > 0) {
                p += c;
                n -= c;
                base += c;
                continue;
            }
        }
        bool over = false;
        const std::size_t k = whole_items(p, n, options.body_limit, &over);
        if (over) {
            large_begin(p, k);
        } else if (k == 0) {
            break;
        } else {
            walk_items(p, k);
        }
        p += k;
        n -= k;
    }
    if (n > 0 && !large && !doc.stopped()) held.assign(p, p + n);
}

void PushWalker::State::walk_items(const unsigned char* p, std::size_t n) {
    Source src(p, n, base);
    walker.reset_source(src);
    walker.run();
    walker.reset_source(none);
    base += n;
}

void PushWalker::State::large_begin(const unsigned char* h, std::size_t header) {
    seg = Segment{};
    seg.offset = base;
    seg.id = load_le16(h);
    seg.symbol = seg_symbol_name(static_cast<SCODE>(seg.id & 0xFF));
    seg.large = header == tad_format::kLongHeaderSize;
    seg.header_size = header;
    seg.length = seg.large ? load_le32(h + 4) : load_le16(h + 2);
    std::memcpy(seg.header, h, header);
    base += header;
    doc.segment_begin(seg);
    std::snprintf(detail, sizeof detail, "%u bytes, over the %zu bytes decoded at once", seg.length,
                  options.body_limit);
    large = true;
    prefix.clear();
}

// Passes on the body's bytes among the n at p; returns how many they are.
std::size_t PushWalker::State::large_piece(const unsigned char* p, std::size_t n) {
    const std::uint64_t left = seg.length - seg.present;
    const auto t = static_cast<std::size_t>(std::min<std::uint64_t>(left, n));
    if (t > 0) {
        if (options.specified_fusen && seg.id == seg_word(seg_id::TS_DFUSEN) &&
            prefix.size() < kPrefix)
            prefix.insert(prefix.end(), p, p + std::min(t, kPrefix - prefix.size()));
        doc.raw(seg, Raw{RawReason::too_large, detail, p, t, seg.present});
        seg.present += t;
        base += t;
    }
    if (seg.present == seg.length) large_end();
    return t;
}

void PushWalker::State::large_end() {
    large = false;
    seg.truncated = seg.present < seg.length;
    if (seg.truncated && keep)
        result.problems.push_back({Problem::body_cut, seg.offset, seg.id, seg.length, seg.present});
    if (!seg.truncated && (seg.length & 1u) != 0 && keep)
        result.problems.push_back({Problem::odd_length, seg.offset, seg.id, seg.length, 0});
    doc.segment_end(seg);
    if (seg.id == seg_word(seg_id::TS_DFUSEN) && options.specified_fusen)
        options.specified_fusen(seg, prefix);
}

PushWalker::PushWalker(Document& doc, const WalkOptions& options, bool keep_problems)
    : state_(std::make_unique<State>(doc, options, keep_problems)) {}

PushWalker::~PushWalker() = default;

void PushWalker::feed(const unsigned char* p, std::size_t n) {
    if (n == 0 || state_->doc.stopped()) return;
    state_->take(p, n);
}

WalkResult PushWalker::finish() {
    State& s = *state_;
    if (s.large) {
        s.large_end();
    } else if (!s.held.empty() && !s.doc.stopped()) {
        // The end of the data: a header or body cut short, an odd last byte.
        Source src(s.held.data(), s.held.size(), s.base);
        s.walker.reset_source(src);
        s.walker.run();
        s.walker.reset_source(s.none);
        s.base = src.offset();
        s.held.clear();
    }
    s.result.size = s.base;
    if (s.result.size == 0) s.result.problems.push_back({});
    return s.result;
}

std::uint64_t PushWalker::walked() const {
    return state_->base;
}

WalkResult walk(Input& in, Document& doc, const WalkOptions& options) {
    Source src(in);
    return run_walk(src, doc, options);
}

WalkResult walk(const unsigned char* data, std::size_t size, Document& doc,
                const WalkOptions& options) {
    // Base offset 0 makes reported offsets count from the start of data.
    Source src(data, size, 0);
    return run_walk(src, doc, options);
}

std::string odd_length_note(std::uint16_t id, std::uint32_t length) {
    char s[96];
    std::snprintf(s, sizeof s,
                  "segment 0x%04X has an odd length (%u): readers read whole 16-bit words", id,
                  static_cast<unsigned>(length));
    return s;
}

void describe(const Problem& p, Writer& out) {
    const auto at = static_cast<unsigned long long>(p.offset);
    switch (p.kind) {
    case Problem::empty:
        put_format(out, "empty file: no TAD data");
        break;
    case Problem::odd_byte:
        put_format(out, "offset 0x%08llx: odd byte count: a last byte that makes no word", at);
        break;
    case Problem::header_cut:
        put_format(out, "offset 0x%08llx: segment 0x%04X cut short in its header", at, p.id);
        break;
    case Problem::body_cut:
        put_format(out, "offset 0x%08llx: segment 0x%04X declares %u bytes, %llu present", at, p.id,
                   p.length, static_cast<unsigned long long>(p.present));
        break;
    case Problem::odd_length:
        put_format(out, "offset 0x%08llx: %s", at, odd_length_note(p.id, p.length).c_str());
        break;
    }
}

} // namespace morvel::tad
