// [document]: the assembled stream read back as a TAD document, as it is written: text and
// figure blocks that are never closed or closed out of order, segment bodies shorter or longer
// than their layout. Each finding is at the source line that wrote the segment.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "lint/checks.h"
#include "tad/document.h"
#include "tad/walker.h"

namespace morvel::lint {

class DocumentCheck : public Check {
  public:
    DocumentCheck();
    ~DocumentCheck();
    DocumentCheck(const DocumentCheck&) = delete;
    DocumentCheck& operator=(const DocumentCheck&) = delete;
    // Lines that wrote bytes feed the walker; the test is made where the engine calls.
    void line(Context& ctx) {
        if (ctx.line().out_len > 0 && on_) look(ctx);
    }
    void finish(Context& ctx);
    // Off when no code of the rule is shown: the stream is then not read back at all.
    void enable(bool on) { on_ = on; }

  private:
    void look(Context& ctx);
    // The source position of the line that wrote the stream's byte at offset.
    Position where(std::uint64_t offset) const;

    void item(const tad::Segment& seg, const tad::Item& item);
    void raw(const tad::Segment& seg, const tad::Raw& raw);
    // What the walker calls.
    struct Reading final : tad::Document {
        explicit Reading(DocumentCheck& c) : check(c) {}
        void item(const tad::Segment& seg, const tad::Item& item) override {
            check.item(seg, item);
        }
        void raw(const tad::Segment& seg, const tad::Raw& raw) override { check.raw(seg, raw); }
        DocumentCheck& check;
    };

    struct Block {
        bool text;
        Position at;
        bool malformed; // its start is reported already: its missing end is not
    };
    void close(bool text, const tad::Segment& seg);

    // Where each line's bytes start, for the lines that may begin a segment; only those the
    // walker may still ask for are kept.
    struct Start {
        std::uint64_t offset;
        Position at;
    };
    std::deque<Start> starts_;
    static constexpr std::size_t kMaxBlocks = 256; // open blocks remembered; deeper ones counted
    std::vector<Block> blocks_;
    std::uint64_t deep_ = 0;
    Reading reading_{*this};
    std::unique_ptr<tad::PushWalker> walker_;
    Context* ctx_ = nullptr;
    bool on_ = true;
};

} // namespace morvel::lint
