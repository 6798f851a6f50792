// Page boxes: the paper's size and the margins from the page form, one box per page of the
// document (a box grows with its text until the page script cuts it into boxes of the paper's
// length), the overlays repeated on each page, and the head and tail of the document with its
// policy and script.
#include <cstdio>

#include "html/csp.h"
#include "html/view.h"
#include "tad/walker.h"

namespace morvel::html {

namespace {

// The fixed part of the style sheet; the page's default font size and line pitch are the
// document's own (kDefaultFontPx, 1.75).
const char kStyle[] =
    "html{background:#d4d4d4}"
    "body{margin:0;padding:16px}"
    ".nav{font:14px/1.5 sans-serif;margin:0 0 12px}"
    ".doc{display:flex;flex-direction:column;gap:16px}"
    ".page{position:relative;box-sizing:border-box;flex:none;margin:0 auto;background:#fff;"
    "color:#000;"
    "font-family:serif;font-size:7.68px;line-height:1.75;overflow:clip}"
    ".par{margin:0;white-space:pre-wrap;tab-size:4em}"
    ".par:empty::before{content:\"\\200b\"}"
    ".par:has(>.lead){display:flex}"
    ".lead{flex:none;max-width:80%}"
    ".rest{flex:1;min-width:20%}"
    ".colbreak{break-after:column}"
    ".fig{vertical-align:bottom}"
    ".tb{box-sizing:border-box;white-space:normal}"
    ".fixsp{display:inline-block}"
    ".image{vertical-align:bottom}"
    ".overlay{position:absolute;display:flex;flex-direction:column;pointer-events:none}"
    ".overlay>.fill{flex:1}"
    ".overlay[hidden]{display:none}"
    ".vobj{display:inline-flex;box-sizing:border-box;align-items:center;overflow:hidden;"
    "vertical-align:bottom;border:1px solid;white-space:nowrap;text-decoration:none;"
    "line-height:1.2;text-indent:0}"
    ".vobj-name{padding:0 .3em}"
    ".vobj.open{flex-direction:column;align-items:stretch;white-space:normal;line-height:1.75}"
    ".vobj-title{display:flex;flex:none;align-items:center;overflow:hidden;white-space:nowrap;"
    "line-height:1.2}"
    ".vobj-content{display:block;position:relative;overflow:clip;text-align:left}"
    ".vobj-note{font:11px/1.4 sans-serif;padding:4px}"
    ".unrendered{font:11px/1.3 sans-serif;color:#a00;background:#fff0f0;"
    "outline:1px dashed #a00}"

    "@media print{html,body{background:none;padding:0}.doc{display:block}.nav{display:none}"
    ".page{margin:0;break-after:page}.page:last-child{break-after:auto}"
    ".noprint{visibility:hidden}}";

// Takes the largest value that still fits, again and again; the pairs such as CM and IV are in the
// table, so no subtraction rule is needed: 1994 is M, CM, XC, IV. Numbers outside 1 to 3999 stay
// decimal.
std::string roman(long n, bool upper) {
    if (n <= 0 || n >= 4000) return std::to_string(n);
    static const char* const lower[] = {"m",  "cm", "d",  "cd", "c",  "xc", "l",
                                        "xl", "x",  "ix", "v",  "iv", "i"};
    static const char* const capital[] = {"M",  "CM", "D",  "CD", "C",  "XC", "L",
                                          "XL", "X",  "IX", "V",  "IV", "I"};
    static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    std::string s;
    for (int i = 0; i < 13; i++)
        for (; n >= values[i]; n -= values[i]) s += upper ? capital[i] : lower[i];
    return s;
}

} // namespace

// Style 0 is decimal, 1 small roman, 2 capital roman; tail() pairs them with variables 250 to 252
// in this order.
std::string page_numeral(long n, int style) {
    return style == 0 ? std::to_string(n) : roman(n, style == 2);
}

// This height goes into the style of the root flow's paragraphs, in ensure_par.
double View::text_height() const {
    const PageState& p = page_;
    return (p.paper.length - p.margins.top - p.margins.bottom) * p.uy;
}

void View::ensure_page() {
    if (overlay_page_ != 0 || page_depth_ != kNone) return;
    pages_++;
    page_no_ = page_.number;
    page_.number += page_.step;
    const PageState& p = page_;
    // The gutter is on the binding side; a spread mirrors it on even pages.
    bool gutter_left = !p.paper.right_binding();
    if (p.paper.spread() && pages_ % 2 == 0) gutter_left = !gutter_left;
    const double left = (gutter_left ? p.margins.gutter : p.margins.fore_edge) * p.ux;
    const double right = (gutter_left ? p.margins.fore_edge : p.margins.gutter) * p.ux;
    std::string style = "width:" + num(p.paper.width * p.ux) +
                        "px;min-height:" + num(p.paper.length * p.uy) +
                        "px;padding:" + num(p.margins.top * p.uy) + "px " + num(right) + "px " +
                        num(p.margins.bottom * p.uy) + "px " + num(left) + "px";
    if (p.columns > 1)
        style += ";column-count:" + std::to_string(p.columns) + ";column-gap:" + num(p.column_gap) +
                 "px";
    // The paper's size for printing, once for each size; the script counts pages from the
    // number and step, mirrors a spread's margins and decides conditional breaks.
    const std::string size = num(p.paper.width * p.ux) + "px " + num(p.paper.length * p.uy) + "px";
    if (size != printed_size_) {
        if (printed_size_.empty()) {
            m_.raw("<style>@page{size:" + size + ";margin:0}</style>\n");
        } else {
            const std::string name = "p" + std::to_string(pages_);
            m_.raw("<style>@page " + name + "{size:" + size + ";margin:0}</style>\n");
            page_name_ = name;
        }
        printed_size_ = size;
    }
    if (!page_name_.empty()) style += ";page:" + page_name_;
    Attrs a;
    a.add("class", "page").add("style", style);
    if (pages_ == 1 || number_set_) a.add("data-number", std::to_string(page_no_));
    if (p.step != 1) a.add("data-step", std::to_string(p.step));
    if (p.paper.spread()) a.add("data-box", std::to_string(pages_));
    if (cbreak_ >= 0) a.add("data-cbreak", std::to_string(cbreak_));
    number_set_ = false;
    cbreak_ = -1;
    page_depth_ = m_.open("section", a);
    overlays();
}

void View::close_page() {
    if (page_depth_ == kNone) return;
    // Ends the paragraph through its flow, so that f.par and f.run are reset; closing by depth
    // alone would leave them pointing at elements that are gone.
    end_par(flows_[0]);
    m_.close_to(page_depth_);
    m_.raw("\n");
    page_depth_ = kNone;
}

// Each overlay selected for this page, in the paper's margins: its stream is walked again for
// every page (so that a page number in it is this page's). The work overlays cost, the bytes of
// their streams walked and the bytes written for them and for their marks, stops at what the
// input allows (kOverlayBase, kOverlayRatio); one mark on a page stands for its overlays not
// rendered, and past the bound one last mark stands for all later pages.
void View::overlays() {
    const PageState& p = page_;
    const bool odd = page_no_ % 2 != 0;
    bool gutter_left = !p.paper.right_binding();
    if (p.paper.spread() && pages_ % 2 == 0) gutter_left = !gutter_left;
    const double left = (gutter_left ? p.paper.gutter : p.paper.fore_edge) * p.ux;
    const double right = (gutter_left ? p.paper.fore_edge : p.paper.gutter) * p.ux;
    const std::string inset = "top:" + num(p.paper.top * p.uy) +
                              "px;bottom:" + num(p.paper.bottom * p.uy) + "px;left:" + num(left) +
                              "px;right:" + num(right) + "px";
    const std::uint64_t bound = kOverlayBase + kOverlayRatio * shared_.read;
    bool too_large = false, too_many = false;
    for (unsigned i = 0; i < p.overlays.size(); i++) {
        const Overlay& o = p.overlays[i];
        if (!o.defined || (p.mask_set && !tad::OverlaySelection{p.mask}.selects(i))) continue;
        // An overlay of odd or even pages only is there on the others too, hidden, for the
        // script to show where the page's place makes it odd or even.
        const bool odd_only = o.pages == tad::OverlayDefinition::odd_pages;
        const bool even_only = o.pages == tad::OverlayDefinition::even_pages;
        const bool hidden = (odd_only && !odd) || (even_only && odd);
        if (o.too_large) {
            too_large = true;
            continue;
        }
        if (shared_.overlay_cost + o.stream.size() > bound) {
            too_many = true;
            continue;
        }
        const std::uint64_t before = m_.writer().written();
        Attrs oa;
        oa.add("class", "add overlay").add("style", inset);
        if (odd_only || even_only) oa.add("data-on", odd_only ? "odd" : "even");
        if (hidden) oa.add("hidden", "");
        m_.open("div", oa);
        View sub(m_, options_, shared_, page_no_);
        sub.overlay_ = i;
        sub.flows_[0].ux = sub.blocks_[0].ux = p.ux;
        sub.flows_[0].uy = sub.blocks_[0].uy = p.uy;
        sub.flows_[0].chars.size_px = kDefaultFontUnits * p.uy;
        tad::walk(o.stream.data(), o.stream.size(), sub);
        sub.finish();
        m_.close();
        shared_.overlay_cost += o.stream.size() + (m_.writer().written() - before);
    }
    if ((!too_large && !too_many) || shared_.overlay_marks_stopped) return;
    const bool last = shared_.overlay_cost > bound;
    std::string why = last ? "overlays not rendered on this page and the pages after it: too many "
                             "for the size of the document"
                           : "overlay not rendered: ";
    if (!last) {
        if (too_large) why += "too large";
        if (too_large && too_many) why += "; ";
        if (too_many) why += "too many for the size of the document";
    }
    const std::uint64_t before = m_.writer().written();
    m_.open("div", Attrs().add("class", "add unrendered overlay").add("style", inset));
    m_.text(why);
    m_.close();
    shared_.overlay_cost += m_.writer().written() - before;
    shared_.overlay_marks_stopped = last;
}

void View::head() {
    m_.raw("<!DOCTYPE html>\n");
    m_.open("html", Attrs().add("lang", "ja"));
    m_.raw("\n");
    m_.open("head");
    m_.raw(csp_meta());
    m_.raw("\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" "
           "content=\"width=device-width\">\n");
    m_.open("title");
    m_.text(options_.title);
    m_.close();
    m_.raw("\n<style>");
    m_.raw(kStyle);
    m_.raw("</style>\n");
    m_.close();
    m_.raw("\n");
    m_.open("body");
    m_.raw("\n");
    if (!options_.up.href.empty()) {
        m_.open("nav", Attrs().add("class", "add nav"));
        m_.open("a", Attrs().add("href", options_.up.href));
        m_.text(options_.up.name);
        m_.close();
        m_.close();
        m_.raw("\n");
    }
    m_.open("main", Attrs().add("class", "doc"));
    m_.raw("\n");
}

// The page count, known only now, for the variables that show it.
void View::tail() {
    m_.close(); // main
    m_.raw("\n");
    if (shared_.total_pages) {
        m_.raw("<style id=\"total-pages\">");
        for (int style = 0; style < 3; style++)
            m_.raw(".tp" + std::to_string(250 + style) + "::before{content:\"" +
                   page_numeral(pages_, style) + "\"}");
        m_.raw("</style>\n");
    }
    m_.raw("<script>");
    m_.raw(page_script());
    m_.raw("</script>\n");
    m_.close_to(0);
    m_.raw("\n");
}

// ---- Page fusen -----------------------------------------------------------------------------

void View::on(const tad::Segment&, const tad::PaperForm& x) {
    // A new paper form replaces margins set by an earlier PageMargins with its own, and fixes the
    // page's units to those of the block it stands in.
    page_.paper = x;
    page_.margins = {x.top, x.bottom, x.gutter, x.fore_edge};
    page_.ux = blocks_.back().ux;
    page_.uy = blocks_.back().uy;
}

void View::on(const tad::Segment&, const tad::PageMargins& x) {
    tad::PageMargins& m = page_.margins;
    // Each margin is kept on its own, so a fusen may change just one of them.
    if (x.top != x.kKeep) m.top = x.top;
    if (x.bottom != x.kKeep) m.bottom = x.bottom;
    if (x.gutter != x.kKeep) m.gutter = x.gutter;
    if (x.fore_edge != x.kKeep) m.fore_edge = x.fore_edge;
}

void View::on(const tad::Segment&, const tad::Columns& x) {
    // A count of 0 means one column, which column_break treats as a page break.
    page_.columns = x.count() == 0 ? 1 : x.count();
    page_.column_gap = x.gap * page_.ux;
}

void View::on(const tad::Segment& seg, const tad::OverlayDefinition& x) {
    if (overlay_page_ != 0 || !seg.whole) return;
    Overlay& o = page_.overlays[x.number()];
    o.defined = true;
    o.pages = x.pages();
    o.too_large = x.stream_size > kOverlayLimit;
    // The images decoded for the overlay's earlier body are of no more use.
    std::erase_if(shared_.overlay_images,
                  [&](const auto& entry) { return entry.first >> 32 == x.number(); });
    if (o.too_large) {
        o.stream.clear();
    } else {
        o.stream.assign(seg.body + 2, seg.body + 2 + x.stream_size);
    }
}

void View::on(const tad::Segment&, const tad::OverlaySelection& x) {
    page_.mask_set = true;
    page_.mask = x.mask;
}

void View::on(const tad::Segment&, const tad::PageNumber& x) {
    if (overlay_page_ == 0) number_set_ = true;
    page_.number = x.number;
    page_.step = x.step == 0 ? 1 : x.step;
}

// A break on the page number's parity is taken here as the page boxes stand, and the box it
// begins is marked so that the script decides again where the pages really end; a break on the
// space left is a mark for the script alone.
void View::on(const tad::Segment&, const tad::ConditionalBreak& x) {
    if (overlay_page_ != 0 || x.condition > 2 || !in_root_flow()) return;
    if (x.condition == 2) {
        Flow& f = flows_[0];
        const bool mid = f.par != kNone;
        end_par(f);
        ensure_page();
        m_.open("div", Attrs()
                           .add("class", "cbreak")
                           .add("data-if", "2")
                           .add("data-space", num(scale_px(x.space, page_.uy, f.chars.size_px))));
        m_.close();
        f.cont = mid;
        return;
    }
    const long current = page_depth_ != kNone ? page_no_ : page_.number;
    if ((current % 2 == 0) != (x.condition == 0)) return;
    page_break();
    cbreak_ = static_cast<int>(x.condition);
}

// In an overlay, a fill line pushes what follows to the bottom of the page.
void View::on(const tad::Segment&, const tad::FillLine&) {
    if (overlay_page_ == 0 || !in_root_flow()) return;
    // The filler must be a direct child of the overlay's box, whose column layout stretches it, so
    // the open paragraph ends first.
    end_par(flows_[0]);
    m_.open("div", Attrs().add("class", "fill"));
    m_.close();
}

} // namespace morvel::html
