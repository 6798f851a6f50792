// [tab]: a tab before or inside the value column of a header or data row. morvel reads each tab
// as one position; an editor shows it up to the next tab stop, so the row the writer saw is not
// the row morvel reads.
#include <string>

#include "lint/realign.h"
#include "lint/rule_tab.h"

namespace morvel::lint {

namespace {

constexpr int kValueEnd = 80;

} // namespace

void TabCheck::look(Context& ctx) {
    Line& l = ctx.line();
    if (!l.has_tab || l.piece > 0 || (l.kind != Kind::header && l.kind != Kind::data)) return;
    const std::string_view raw = ctx.raw();
    std::string_view body = raw;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    const std::size_t tab = body.find('\t');
    if (tab == std::string_view::npos || tab + 1 > kValueEnd) return;
    const bool header = l.kind == Kind::header;
    const std::string expanded = expand_tabs(body);
    const bool aligned = !l.has_cr && !l.cut && aligned_row(expanded, header);
    const auto pos = static_cast<int>(tab) + 1;
    const Position at = ctx.at(pos);
    Text t = ctx.text();
    t.addf("a tab at position %d: morvel reads each tab as one position", pos);
    if (ctx.has(Event::no_type)) t.add(", so the type column names no type");
    if (ctx.has(Event::no_segment_symbol)) t.add(", so ID: finds no symbol");
    const std::string* why = aligned ? ctx.withheld(Code::ML011) : nullptr;
    if (why != nullptr) {
        t.add("; with tab stops every 8 positions, as an editor shows them, the row stands at "
              "its columns, but --fix leaves the tabs: ")
            .add(*why);
    } else if (aligned) {
        t.add("; with tab stops every 8 positions, as an editor shows them, the row stands at "
              "its columns: --fix replaces the tabs with those blanks");
        ctx.repair(Code::ML011, l.start, body.size(), expanded, at,
                   "tabs replaced by blanks (tab stops every 8 positions)");
    } else {
        t.add("; even with tab stops every 8 positions the row is off its columns: write "
              "blanks instead");
    }
    Event e = Event::none;
    if (ctx.has(Event::no_type)) e = Event::no_type;
    if (ctx.has(Event::no_segment_symbol)) e = Event::no_segment_symbol;
    ctx.report_for(e, Code::ML011, at, t.view());
}

} // namespace morvel::lint
