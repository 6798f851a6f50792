// [document]: the assembled stream read back as a TAD document, as it is written: text and
// figure blocks that are never closed or closed out of order, segment bodies shorter or longer
// than their layout. Each finding is at the source line that wrote the segment.
#include "lint/rule_document.h"

#include <variant>

#include "src/segsym.h"

namespace morvel::lint {

namespace {

// Segment bodies up to this size are decoded; larger ones are passed over in pieces, so that
// the bytes held stay few.
constexpr std::size_t kBodyLimit = 64 * 1024;

const char* block_start(bool text) {
    return text ? "TS_TEXT" : "TS_FIG";
}
const char* block_end(bool text) {
    return text ? "TS_TEXTEND" : "TS_FIGEND";
}
const char* block_name(bool text) {
    return text ? "text block" : "figure block";
}

// "TS_FIG (figure start)", "segment 0x1234".
void name_segment(Text& t, const tad::Segment& seg) {
    if (seg.symbol != nullptr) {
        t.add(seg.symbol);
    } else {
        t.addf("segment 0x%04X", seg.id);
    }
    if (seg.kind != nullptr) t.add(" (").add(seg.kind).add(")");
}

} // namespace

DocumentCheck::DocumentCheck() {
    tad::WalkOptions options;
    options.body_limit = kBodyLimit;
    options.characters = false;
    walker_ = std::make_unique<tad::PushWalker>(reading_, options, false);
}

DocumentCheck::~DocumentCheck() = default;

void DocumentCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    const Segment& s = ctx.segment();
    // A segment's body rows begin no segment: the line that wrote its header stands for them.
    if (!(s.open && s.header)) {
        const Position at = s.open && l.header_written ? s.begin : ctx.at(1);
        starts_.push_back({l.out_offset, at});
    }
    ctx_ = &ctx;
    walker_->feed(ctx.written(), l.out_len);
    ctx_ = nullptr;
    // Only the start at or before the first byte not yet walked may still be asked for.
    const std::uint64_t walked = walker_->walked();
    while (starts_.size() >= 2 && starts_[1].offset <= walked) starts_.pop_front();
}

Position DocumentCheck::where(std::uint64_t offset) const {
    Position at{1, 1};
    for (const Start& s : starts_) {
        if (s.offset > offset) break;
        at = s.at;
    }
    return at;
}

void DocumentCheck::item(const tad::Segment& seg, const tad::Item& item) {
    if (seg.depth > 0) return; // the blocks of an overlay's own stream are its own
    const bool text = std::holds_alternative<tad::TextBlock>(item);
    if (text || std::holds_alternative<tad::FigureBlock>(item)) {
        if (blocks_.size() < kMaxBlocks) {
            blocks_.push_back({text, where(seg.offset), false});
        } else {
            deep_++;
        }
        return;
    }
    if (std::holds_alternative<tad::TextEnd>(item)) close(true, seg);
    if (std::holds_alternative<tad::FigureEnd>(item)) close(false, seg);
}

void DocumentCheck::close(bool text, const tad::Segment& seg) {
    if (deep_ > 0) {
        deep_--;
        return;
    }
    Context& ctx = *ctx_;
    const Position at = where(seg.offset);
    std::size_t match = blocks_.size();
    while (match > 0 && blocks_[match - 1].text != text) match--;
    if (match == 0) {
        Text t = ctx.text();
        t.add(block_end(text)).add(" with no ").add(block_name(text)).add(" open: no ");
        t.add(block_start(text)).add(" opened one");
        if (!blocks_.empty())
            t.add(" (the ")
                .add(block_name(blocks_.back().text))
                .addf(" of line %lld is open)", static_cast<long long>(blocks_.back().at.line));
        ctx.report(Code::ML313, Severity::warning, at, t.view());
        return;
    }
    // The blocks opened inside the one this closes are closed by it without their ends.
    while (blocks_.size() > match) {
        const Block b = blocks_.back();
        blocks_.pop_back();
        Text t = ctx.text();
        t.add(block_end(text)).add(" while the ").add(block_name(b.text));
        t.addf(" opened on line %lld is open: its ", static_cast<long long>(b.at.line));
        t.add(block_end(b.text)).add(" is missing before it");
        ctx.report(Code::ML314, Severity::warning, at, t.view());
    }
    blocks_.pop_back();
}

void DocumentCheck::raw(const tad::Segment& seg, const tad::Raw& r) {
    if (r.reason != tad::RawReason::malformed && r.reason != tad::RawReason::extra) return;
    Context& ctx = *ctx_;
    Text t = ctx.text();
    if (r.reason == tad::RawReason::malformed) {
        // A block start that is cut short still opens its block, as far as its end is concerned.
        const bool text = seg.id == seg_word(seg_id::TS_TEXT);
        if (seg.depth == 0 && (text || seg.id == seg_word(seg_id::TS_FIG))) {
            if (blocks_.size() < kMaxBlocks) {
                blocks_.push_back({text, where(seg.offset), true});
            } else {
                deep_++;
            }
        }
        t.add("the body of ");
        name_segment(t, seg);
        t.add(" does not fit its layout (").add(r.detail);
        t.add("): readers cannot read its fields");
        ctx.report(Code::ML315, Severity::warning, where(seg.offset), t.view());
        return;
    }
    t.addf("%zu byte%s after the fields of ", r.size, r.size == 1 ? "" : "s");
    name_segment(t, seg);
    t.add(r.size == 1 ? ", which its layout does not describe: readers pass over it"
                      : ", which its layout does not describe: readers pass over them");
    ctx.report(Code::ML316, Severity::note, where(seg.offset), t.view());
}

void DocumentCheck::finish(Context& ctx) {
    if (!on_) return;
    ctx_ = &ctx;
    walker_->finish();
    ctx_ = nullptr;
    for (const Block& b : blocks_) {
        if (b.malformed) continue;
        Text t = ctx.text();
        t.add("the ").add(block_name(b.text)).add(" that this ").add(block_start(b.text));
        t.add(" opens is never closed: no ").add(block_end(b.text)).add(" follows");
        ctx.report(Code::ML312, Severity::warning, b.at, t.view());
    }
    blocks_.clear();
}

} // namespace morvel::lint
