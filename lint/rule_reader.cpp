// [reader]: output that TAD readers are known to mishandle: an odd segment length, a NUL code or
// a code of 0xFF80 or more in text, a segment body without a header, an odd-sized file.
#include "lint/rule_reader.h"

namespace morvel::lint {

// Notes output that is written as asked but that TAD readers get wrong. look() checks header
// lengths and the codes in text, and keeps the size of the output so far in total_ with the last
// line that wrote in last_. segment_end() looks for bytes without a header, and finish() tests the
// final size, so it depends on look() having seen the last line with output.
void ReaderCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    if (l.out_len > 0) {
        // Set, not added up: a line of 3 bytes at offset 30 makes the output 33 bytes long. This
        // needs the lines to come in output order.
        total_ = l.out_offset + l.out_len;
        last_ = ctx.at(1);
    }
    if (l.header_written && (l.header_length & 1) != 0) {
        Text t = ctx.text();
        t.addf("segment length %d is odd: TAD readers read whole 16-bit words, so they misread "
               "everything after this segment",
               l.header_length);
        ctx.report(Code::ML301, Severity::note, ctx.at(34), t.view());
    }
    if (l.kind != Kind::text || l.out_len == 0) return;
    const TextScan& scan = ctx.scan();
    // Items of an inconsistent scan are not used, so such a line gets no note about its codes.
    if (!scan.consistent) return;
    for (int i = 0; i < scan.count; i++) {
        const TextItem& item = scan.items[i];
        if (item.kind == ItemKind::character) continue; // the text check reports those
        Text t = ctx.text();
        if (item.code == 0) {
            t.add("the code 0x0000 (NUL) in text: TAD readers commonly take it for the end of "
                  "the text");
        } else if (item.code >= 0xFF80) {
            t.addf("the code 0x%04X in text: TAD readers take a code of 0xFF80 or more for a "
                   "segment and misread what follows",
                   item.code);
        } else {
            // Codes from 0x0001 to 0xFF7F need no note; 0xFF80 is the first that does.
            continue;
        }
        ctx.report(Code::ML302, Severity::note, ctx.at(item.pos + 1), t.view());
    }
}

void ReaderCheck::segment_end(Context& ctx, const Segment& s, SegmentEnd) {
    // A segment with just one of the two rows is left to the structure check, and an empty one has
    // no bytes to misread.
    if (s.header || s.id || s.len || s.bytes == 0) return;
    Text t = ctx.text();
    t.addf("segment without ID: and LEN: rows: its %llu byte%s written without a segment "
           "header, so TAD readers take %s for text",
           static_cast<unsigned long long>(s.bytes), s.bytes == 1 ? " is" : "s are",
           s.bytes == 1 ? "it" : "them");
    ctx.report(Code::ML303, Severity::note, s.begin, t.view());
}

void ReaderCheck::finish(Context& ctx) {
    // An output of 0 bytes counts as even. When the total is odd, last_ has been set, since look()
    // sets both together.
    if ((total_ & 1) == 0) return;
    Text t = ctx.text();
    t.addf("the output has an odd number of bytes (%llu): TAD is read in 16-bit words, so "
           "readers drop or misread the last byte",
           static_cast<unsigned long long>(total_));
    ctx.report(Code::ML304, Severity::note, last_, t.view());
}

} // namespace morvel::lint
