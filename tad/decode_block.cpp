// Decoders of the segments without a fusen word (blocks, images, virtual objects, specified
// fusen), of variables and memos, and the kind table's lookup.
#include <array>
#include <cstdarg>

#include "src/segsym.h"
#include "tad/decode.h"

namespace morvel::tad {

// A message over 95 characters is cut to fit detail_, and a later failure overwrites it. Returning
// kMalformed lets a decoder report and leave in one return statement.
std::size_t Body::fail(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(detail_, sizeof detail_, fmt, ap);
    va_end(ap);
    return kMalformed;
}

std::size_t Body::needs(std::size_t bytes) {
    return fail("needs %zu bytes, has %zu", bytes, size_);
}

namespace {

constexpr KindEntry kKinds[] = {
#define MORVEL_KIND_ROW(symbol, sub, name, fn) {seg_id::symbol, sub, name, decode_##fn},
    MORVEL_TAD_KINDS(MORVEL_KIND_ROW)
#undef MORVEL_KIND_ROW
};

// Entry index + 1 by identifier byte and sub-ID (0: none), built once from the table.
struct KindIndex {
    // Each identifier byte owns 257 slots: 0 to 255 for sub-IDs and 256 for a segment without one,
    // so byte 2 with sub-ID 3 is at 2 * 257 + 3 = 517.
    std::array<std::uint8_t, 256 * 257> slot{};
    KindIndex() {
        // Index + 1 has to fit a byte, with 0 kept for no entry.
        static_assert(std::size(kKinds) < 255);
        for (std::size_t i = 0; i < std::size(kKinds); i++) {
            const KindEntry& k = kKinds[i];
            const auto n = static_cast<std::uint8_t>(i + 1);
            if (k.sub >= 0) {
                slot[k.id * 257u + static_cast<unsigned>(k.sub)] = n;
            } else if (k.sub == kNoFusen) {
                slot[k.id * 257u + 256] = n;
            } else {
                // A remaining negative sub stands for every sub-ID, but not for slot 256. Later
                // rows overwrite earlier ones, so a row for one sub-ID has to follow such a
                // catch-all row to take effect.
                for (unsigned s = 0; s < 256; s++) slot[k.id * 257u + s] = n;
            }
        }
    }
};

} // namespace

const KindEntry* find_kind(std::uint16_t id, int sub) {
    static const KindIndex index;
    if ((id >> 8) != tad_format::kTronEscape) return nullptr;
    // A negative sub means no fusen; others are cut to their low byte, which keeps the index
    // inside the identifier's own 257 slots.
    const unsigned at = (id & 0xFFu) * 257u + (sub < 0 ? 256u : static_cast<unsigned>(sub & 0xFF));
    const unsigned n = index.slot[at];
    return n == 0 ? nullptr : &kKinds[n - 1];
}

std::size_t decode_undescribed(Body& b, Item&) {
    return b.fail("no layout is described for it");
}

std::size_t decode_application(Body& b, Item&) {
    return b.fail("application-private data");
}

std::size_t decode_info(Body& b, Item& out) {
    Info info;
    // Short bodies are accepted: 5 bytes hold two whole words, so two are stored and 4 is
    // returned.
    info.words = b.words() < 3 ? b.words() : 3;
    for (std::size_t i = 0; i < info.words; i++) info.word[i] = b.u16(i);
    out = info;
    return 2 * info.words;
}

std::size_t decode_text_block(Body& b, Item& out) {
    if (b.size() < 24) return b.needs(24);
    out = TextBlock{b.rect(0), b.rect(4), {b.s16(8)}, {b.s16(9)}, b.u16(10), b.u16(11)};
    return 24;
}

// Consumes nothing, so a body that is not empty is reported as extra bytes.
std::size_t decode_text_end(Body&, Item& out) {
    out = TextEnd{};
    return 0;
}

std::size_t decode_figure_block(Body& b, Item& out) {
    if (b.size() < 24) return b.needs(24);
    out = FigureBlock{b.rect(0), b.rect(4), {b.s16(8)}, {b.s16(9)}, b.u32(10)};
    return 24;
}

std::size_t decode_figure_end(Body&, Item& out) {
    out = FigureEnd{};
    return 0;
}

// The header is 60 bytes and a 32-bit offset per plane; the pixel data and extension items
// follow at the offsets the header gives, so the whole body belongs to the image.
std::size_t decode_image(Body& b, Item& out) {
    if (b.size() < 60) return b.needs(60);
    Image im;
    im.view = b.rect(0);
    im.draw = b.rect(4);
    im.h_unit = {b.s16(8)};
    im.v_unit = {b.s16(9)};
    im.slope = b.s16(10);
    im.color = b.u16(11);
    for (std::size_t i = 0; i < 4; i++) im.cinfo[i] = b.u16(12 + i);
    im.extlen = b.u32(16);
    im.extoff = b.u32(18);
    im.maskoff = b.u32(20);
    im.compac = b.s16(22);
    im.planes = b.s16(23);
    im.pixbits = b.u16(24);
    im.rowbytes = b.s16(25);
    im.bounds = b.rect(26);
    // Tested before the cast, which would turn a negative count into a huge size. With 3 planes
    // the header is 60 + 12 = 72 bytes.
    if (im.planes < 0) return b.fail("a negative plane count %d", im.planes);
    const std::size_t header = 60 + 4 * static_cast<std::size_t>(im.planes);
    if (b.size() < header) return b.needs(header);
    // These pointers lead into the body itself, so the item is usable only while the body's buffer
    // lives.
    im.base_offsets = b.bytes(60);
    im.body = b.bytes(0);
    im.body_size = b.size();
    out = im;
    return b.size();
}

std::size_t decode_virtual_object(Body& b, Item& out) {
    if (b.size() < 30) return b.needs(30);
    VirtualObject v;
    v.view = b.rect(0);
    v.height = b.s16(4);
    v.chsz = b.u16(5);
    v.frame = b.color(6);
    v.text = b.color(8);
    v.title = b.color(10);
    v.background = b.color(12);
    v.data_size = b.u16(14);
    // The data length comes from a 16-bit field, so the sum can't overflow; bytes past it are left
    // as extra.
    if (b.size() < 30 + v.data_size) return b.needs(30 + v.data_size);
    v.data = b.bytes(30);
    out = v;
    return 30 + v.data_size;
}

std::size_t decode_specified_fusen(Body& b, Item& out) {
    if (b.size() < 66) return b.needs(66);
    SpecifiedFusen f;
    f.view = b.rect(0);
    f.chsz = b.u16(4);
    f.frame = {tad_format::load_le32(b.bytes(10))};
    f.text = {tad_format::load_le32(b.bytes(14))};
    f.title = {tad_format::load_le32(b.bytes(18))};
    f.pict = b.u16(11);
    for (std::size_t i = 0; i < 3; i++) f.appl[i] = b.u16(12 + i);
    f.name = b.words_from(15, 16);
    f.dlen = tad_format::load_le32(b.bytes(62));
    // data_size counts the bytes really there, whatever dlen declares, and the return value claims
    // them all.
    f.data = b.bytes(66);
    f.data_size = b.size() - 66;
    out = f;
    return b.size();
}

std::size_t decode_variable(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    out = Variable{b.u16(1)};
    return 4;
}

std::size_t decode_memo(Body& b, Item& out) {
    // Needs a body of at least one word, since rest(1) subtracts 1 from an unsigned count.
    const Words text = b.rest(1);
    out = Memo{text};
    return 2 + 2 * text.count;
}

} // namespace morvel::tad
