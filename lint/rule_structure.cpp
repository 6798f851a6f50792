// [structure]: data and header rows outside a segment, blocks opened and never closed or closed
// and never opened, segments without ID: or LEN:, and morvel's own messages about them.
#include "lint/rule_structure.h"
#include "lint/realign.h"
#include "src/keywords.h"

namespace morvel::lint {

// Follows how TAD, segment, text and number blocks open and close, and reports where they do not
// fit together. Each line goes by its kind to directive(), header() or ignored(), then
// segment_end() judges a segment as a whole and finish() what is still open. The positions of the
// openings are kept so that later messages can name them. They are updated after the directive has
// been judged, so a nested BEGIN still reports the outer block's line. Errors that morvel raised
// itself are claimed and told here in fuller words.
void StructureCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    switch (l.kind) {
    case Kind::directive:
        directive(ctx);
        break;
    case Kind::header:
        header(ctx);
        break;
    case Kind::ignored:
        if (!l.explained && l.piece == 0) ignored(ctx);
        break;
    default:
        break;
    }
    // Where each block was opened, for the messages about it.
    if (l.before.tcode_on == 0 && ctx.after().tcode_on == 1) tcode_at_ = ctx.at(1);
    // Only a step from 0 to 1 moves the position: a second BEGIN ARRAY in an open number block
    // leaves it at the first.
    if (l.before.array_on == 0 && ctx.after().array_on == 1) array_at_ = ctx.at(1);
}

// Errors rest on events that morvel raised, warnings mostly on b, the state before the directive
// took effect. The state after it would not do: a stray END TCODE and a matched one both leave the
// text block closed.
void StructureCheck::directive(Context& ctx) {
    const Line& l = ctx.line();
    const Snapshot& b = l.before;
    Text t = ctx.text();
    const Position here = ctx.at(1);
    switch (l.directive) {
    case kBeginTad:
        if (ctx.claim(Event::not_end_tad)) {
            t.addf("BEGIN TAD while the TAD begun on line %lld is open: END TAD is missing "
                   "before it",
                   static_cast<long long>(tad_at_.line));
            ctx.report(Code::ML111, Severity::error, here, t.view());
        }
        tad_open_ = true;
        tad_at_ = here;
        break;
    case kEndTad:
        if (ctx.claim(Event::not_start_tad)) {
            t.add("END TAD without BEGIN TAD");
            ctx.report(Code::ML112, Severity::error, here, t.view());
        }
        tad_open_ = false;
        break;
    case kBeginSegment:
        // last_segment_ is set by segment_end(), so the engine must have ended the open segment
        // before this line is judged; otherwise an older segment would be named.
        if (ctx.claim(Event::not_end_segment)) {
            t.addf("BEGIN SEGMENT while the segment begun on line %lld is open: that segment "
                   "never ends, and its length is never checked",
                   static_cast<long long>(last_segment_.line));
            ctx.report(Code::ML113, Severity::error, here, t.view());
            // The line may get a second message below, which would otherwise be added to the end
            // of the first.
            t = ctx.text();
        }
        // With both blocks open the text block is named, since it is the one that takes the lines.
        if (b.tcode_on == 1 || b.array_on == 1) {
            t.addf("BEGIN SEGMENT inside the %s block begun on line %lld: the rows that follow "
                   "are read as %s, not as header and data rows",
                   b.tcode_on == 1 ? "text" : "number",
                   static_cast<long long>((b.tcode_on == 1 ? tcode_at_ : array_at_).line),
                   b.tcode_on == 1 ? "text" : "numbers");
            ctx.report(Code::ML114, Severity::warning, here, t.view());
        }
        break;
    case kEndSegment:
        if (ctx.claim(Event::not_start_segment)) {
            t.add("END SEGMENT without BEGIN SEGMENT");
            ctx.report(Code::ML115, Severity::error, here, t.view());
            t = ctx.text();
        }
        // The test of seg_on keeps a stray END SEGMENT to the one error above.
        if (b.seg_on == 1 && (b.tcode_on == 1 || b.array_on == 1)) {
            t.addf("the %s block begun on line %lld is still open: END SEGMENT does not close it",
                   b.tcode_on == 1 ? "text" : "number",
                   static_cast<long long>((b.tcode_on == 1 ? tcode_at_ : array_at_).line));
            ctx.report(Code::ML116, Severity::warning, here, t.view());
        }
        break;
    case kBeginTcode:
        // The text block is tested first, so a line gets one of the two warnings even when both
        // blocks are open.
        if (b.tcode_on == 1) {
            t.addf("BEGIN TCODE inside the text block begun on line %lld (END TCODE is missing)",
                   static_cast<long long>(tcode_at_.line));
            ctx.report(Code::ML117, Severity::warning, here, t.view());
        } else if (b.array_on == 1) {
            t.addf("BEGIN TCODE inside the number block begun on line %lld: the text block takes "
                   "the lines until END TCODE",
                   static_cast<long long>(array_at_.line));
            ctx.report(Code::ML118, Severity::warning, here, t.view());
        }
        break;
    case kEndTcode:
        if (b.tcode_on == 0) {
            t.add("END TCODE without BEGIN TCODE");
            ctx.report(Code::ML119, Severity::warning, here, t.view());
        }
        break;
    case kBeginArray:
        if (b.array_on == 1 || b.tcode_on == 1) {
            const bool text = b.tcode_on == 1;
            // Both formats hold exactly one %lld, so the single argument after them serves either;
            // a change to one must keep that.
            t.addf(text ? "BEGIN ARRAY inside the text block begun on line %lld: its lines go to "
                          "the text block"
                        : "BEGIN ARRAY inside the number block begun on line %lld (END ARRAY is "
                          "missing)",
                   static_cast<long long>((text ? tcode_at_ : array_at_).line));
            ctx.report(Code::ML120, Severity::warning, here, t.view());
        }
        break;
    case kEndArray:
        if (b.array_on == 0) {
            t.add("END ARRAY without BEGIN ARRAY");
            ctx.report(Code::ML121, Severity::warning, here, t.view());
        }
        break;
    case kData:
        if (b.seg_on == 0) {
            t.add("DATA: outside any segment: it keeps the next segment from writing its header");
            ctx.report(Code::ML122, Severity::warning, here, t.view());
        }
        break;
    case kSet:
        // Speaks up only if morvel raised the event, and then the segment begun last is the open
        // one whose line is named.
        if (ctx.claim(Event::mis_set)) {
            t.addf("SET inside the segment begun on line %lld writes nothing: put it after END "
                   "SEGMENT",
                   static_cast<long long>(ctx.segment().begin.line));
            ctx.report(Code::ML123, Severity::error, here, t.view());
        }
        break;
    default:
        break;
    }
}

void StructureCheck::header(Context& ctx) {
    const Line& l = ctx.line();
    const Position here = ctx.at(1);
    // Printed with %s below, so the entries of the table must end in a null character.
    const char* keyword = kHeaderKeywords[l.header].data();
    struct Refusal {
        Event event;
        const char* text;
    };
    // morvel acts on a pair when its second row is read, in whichever order the two come, so the
    // refusal belongs to the row at hand.
    static constexpr Refusal kRefusals[] = {
        {Event::seg_in_data, "the segment header that this row completes comes after DATA: and "
                             "is not written"},
        {Event::duplicate_seg, "a second ID:/LEN: pair in one segment: its header is not "
                               "written (one header per segment)"},
        {Event::fusen_in_data, "the fusen word that this row completes comes after DATA: and "
                               "is not written"},
        {Event::duplicate_fusen, "a second SUBID:/ATTR: pair in one segment: its fusen word is "
                                 "not written"},
    };
    // Does not stop at the first hit: each event is claimed by itself, and one row may answer for
    // several.
    for (const Refusal& r : kRefusals) {
        if (ctx.claim(r.event)) {
            Text t = ctx.text();
            t.add(r.text);
            ctx.report(Code::ML124, Severity::error, here, t.view());
        }
    }
    // The rest of a long line is no row of its own and is not warned about.
    if (l.before.seg_on == 0 && l.piece == 0) {
        Text t = ctx.text();
        t.addf("%s outside any segment: morvel still takes it for the next segment header",
               keyword);
        ctx.report(Code::ML125, Severity::warning, here, t.view());
    }
}

void StructureCheck::ignored(Context& ctx) {
    const Line& l = ctx.line();
    Text t = ctx.text();
    const Context::Words& split = ctx.words();
    const Word* words = split.at;
    const int n = split.count;
    // A data row is known by a type name that starts exactly in column 9; the same name in column
    // 5 gets the other wording. n is tested first because a blank line has no words.
    const bool row = n > 0 && words[0].start == 9 && is_type_name(word_text(l, words[0]));
    t.add(row ? "a data row outside any segment: morvel ignores it"
              : "outside any segment this line is no statement: morvel ignores it");
    ctx.report(Code::ML126, Severity::warning, ctx.at(n > 0 ? words[0].start : 1), t.view());
}

void StructureCheck::segment_end(Context& ctx, const Segment& s, SegmentEnd how) {
    // Kept for directive(), which names this segment if a BEGIN SEGMENT cut it short.
    last_segment_ = s.begin;
    auto one_of = [&](bool a, bool b, Position at_a, Position at_b, const char* name_a,
                      const char* name_b, const char* what, bool written) {
        // Speaks up only if exactly one row of the pair is there; both or neither is fine for this
        // check.
        if (a == b) return;
        Text t = ctx.text();
        const char* has = a ? name_a : name_b;
        const char* lacks = a ? name_b : name_a;
        // A header written although one row is missing must have used a value left from before.
        // With ID: present, LEN: absent and the header written, the message says that it takes the
        // LEN: row of an earlier segment.
        if (written) {
            t.addf("the segment has %s but no %s row: its %s takes the %s row of an earlier "
                   "segment",
                   has, lacks, what, lacks);
        } else {
            t.addf("the segment has %s but no %s row: no %s is written for it, and the %s waits "
                   "for the %s of a later segment",
                   has, lacks, what, has, lacks);
        }
        // Points to the row that is there, as the missing one has no position.
        ctx.report(Code::ML127, Severity::warning, a ? at_a : at_b, t.view());
    };
    one_of(s.id, s.len, s.id_at, s.len_at, "ID:", "LEN:", "header", s.header);
    one_of(s.subid, s.attr, s.subid_at, s.attr_at, "SUBID:", "ATTR:", "fusen word", s.fusen);
    // A segment cut short by another BEGIN SEGMENT is not repeated here, since directive() reports
    // it.
    if (how == SegmentEnd::input_end) {
        Text t = ctx.text();
        t.add("the segment begun here never ends (no END SEGMENT)");
        ctx.report(Code::ML128, Severity::warning, s.begin, t.view());
    }
}

void StructureCheck::finish(Context& ctx) {
    auto unclosed = [&](Position at, const char* what) {
        Text t = ctx.text();
        t.add(what);
        ctx.report(Code::ML129, Severity::warning, at, t.view());
    };
    // The three tests are independent, so an input that leaves several blocks open gets a warning
    // for each, at its own opening. For the TAD this class keeps its own flag; the other two are
    // read from morvel's state after the last line.
    if (tad_open_) unclosed(tad_at_, "BEGIN TAD is never closed (no END TAD)");
    if (ctx.after().tcode_on == 1)
        unclosed(tcode_at_, "the text block begun here never ends (no END TCODE)");
    if (ctx.after().array_on == 1)
        unclosed(array_at_, "the number block begun here never ends (no END ARRAY)");
}

} // namespace morvel::lint
