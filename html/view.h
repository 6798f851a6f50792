// The state record of the HTML view, a Document of the walker, and its parts: the blocks (text
// and figure, nested), the text flow of each text block (paragraphs, runs, ruby, line-start
// move), the page boxes with their overlays, and the figure definitions. Each part's code is in
// a file of its own: view.cpp (dispatch and blocks), flow.cpp, page.cpp, figure.cpp,
// pattern.cpp, image.cpp, link.cpp, variable.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "html/color.h"
#include "html/html.h"
#include "html/markup.h"
#include "html/style.h"
#include "tad/charset.h"
#include "tad/document.h"
#include "tad/image.h"

namespace morvel::html {

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);
inline constexpr std::size_t kMaxBlocks = 24;        // nested blocks opened as such
inline constexpr std::size_t kLeadLimit = 64 * 1024; // paragraph start held for a line-start move
inline constexpr std::size_t kOverlayLimit = 64 * 1024; // bytes of an overlay kept to repeat
// Overlays repeated on every page are bounded by the input: at most kOverlayBase bytes plus
// kOverlayRatio per byte of the stream read so far are written for them in all.
inline constexpr std::uint64_t kOverlayBase = 1u << 20;
inline constexpr std::uint64_t kOverlayRatio = 16;

// An axis-aligned map from a block's coordinates to the pixels of the SVG it draws in.
struct Frame {
    double sx = 1, sy = 1, tx = 0, ty = 0;
    double x(double v) const { return sx * v + tx; }
    double y(double v) const { return sy * v + ty; }
    bool operator==(const Frame&) const = default;
};

// The text of one text block.
struct Flow {
    double ux = kDefaultUnitPx, uy = kDefaultUnitPx; // px per coordinate unit
    double area_height = 0;                          // px, for vertical text
    CharState chars;
    bool chars_dirty = true;
    RunStyle style; // of the open run
    ParFormat fmt;
    std::size_t par = kNone;  // markup depth before the open paragraph
    std::size_t run = kNone;  // ... before the open run
    std::size_t ruby = kNone; // ... before the open ruby
    bool ruby_below = false;
    double ruby_px = 0; // the reading's size: half the base's
    std::string ruby_text;
    bool started = false; // some paragraph was opened
    bool gap = false;     // the next paragraph follows a paragraph end
    double after_px = 0;  // ... and the space after that paragraph
    double par_size = 0;  // the largest character size in the open paragraph, px
    bool cont = false;    // the next paragraph continues the last one
    bool fmt_dirty = false;
    bool lsm = false;  // the rest of a line-start move is open
    bool lead = false; // the paragraph is being held for a line-start move
    std::string lead_bytes, par_style;
};

struct SvgRoot {
    unsigned index = 0;
    double width = 0, height = 0;
    std::vector<std::uint16_t> patterns; // defined in this SVG
    bool group = false;
    Frame group_frame;
    std::size_t group_depth = 0;
    std::vector<std::pair<std::string, std::size_t>> marks; // what it does not show, how often
};

struct Block {
    enum Kind { text, figure } kind = text;
    bool implicit = false; // opened by content that needs it, closed by content of the other kind
    bool shared = false;   // a text block inside a text block: its text joins the enclosing flow
    double ux = kDefaultUnitPx, uy = kDefaultUnitPx;
    std::size_t depth = 0; // markup depth to close to at its end
    std::size_t flow = 0;
    Frame frame;
    bool owns_svg = false;
    SvgRoot svg;
    bool arrows = false, transform = false; // modifiers of the next element
    tad::Arrows arrow_bits;
    tad::Transform next;
};

struct Overlay {
    bool defined = false, too_large = false;
    tad::OverlayDefinition::Pages pages = tad::OverlayDefinition::every_page;
    std::vector<unsigned char> stream;
};

struct PageState {
    tad::PaperForm paper{0, 1403, 992, 94, 94, 94, 47};
    tad::PageMargins margins{94, 94, 94, 47};
    double ux = kDefaultUnitPx, uy = kDefaultUnitPx;
    unsigned columns = 1;
    double column_gap = 0;
    std::array<Overlay, 16> overlays;
    bool mask_set = false;
    std::uint16_t mask = 0;
    long number = 1, step = 1; // of the next page box
};

// Tables of the figure definitions, kept for the whole stream.
struct Pattern {
    std::uint16_t id = 0, hsize = 0, vsize = 0;
    std::vector<std::uint32_t> fg;
    std::uint32_t bg = 0;
    std::vector<std::uint16_t> masks;
    // Whether every cell is one colour, worked out when first painted.
    bool analysed = false, flat = false, visible = false;
    std::uint32_t color = 0;
};
struct MaskBits {
    std::uint16_t id = 0, hsize = 0, vsize = 0;
    std::vector<bool> bits;
};
struct Definitions {
    std::vector<Pattern> patterns;
    std::vector<MaskBits> masks;
    std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> line_types;
    std::vector<tad::MarkerDefinition> markers;
};

// Counters shared by a page and the overlays rendered into it.
struct Shared {
    unsigned svgs = 0, ids = 0;
    std::uint64_t overlay_cost = 0; // bytes walked and written for overlays and their marks
    bool overlay_marks_stopped = false;
    // The PNG data (base64) of the images of overlays, decoded once for every page: by the
    // overlay's number (high 32 bits) and the image's offset in the overlay's body.
    std::map<std::uint64_t, std::string> overlay_images;
    std::uint64_t read = 0; // bytes of the stream the page has been given so far
    std::uint64_t unmapped = 0;
    bool total_pages = false; // a variable asks for the page count
};

// A page number as the variables show it: style 0 arabic, 1 lower-case roman, 2 capital roman.
std::string page_numeral(long n, int style);

class View final : public tad::Document {
  public:
    // A document page when overlay_page is 0; otherwise the overlay body shown on that page.
    View(Markup& m, const Options& options, Shared& shared, long overlay_page = 0);
    void begin();  // the head of the document
    void finish(); // closes everything, the tail of the document

    void characters(const tad::Chars&) override;
    void segment_begin(const tad::Segment&) override;
    void item(const tad::Segment&, const tad::Item&) override;
    void raw(const tad::Segment&, const tad::Raw&) override;
    void segment_end(const tad::Segment&) override;
    bool stopped() const override { return m_.failed(); }

    // Items. Those with no visible effect fall to the template.
    template <typename T>
    void on(const tad::Segment&, const T&) {}
    void on(const tad::Segment&, const tad::TextBlock&);
    void on(const tad::Segment&, const tad::TextEnd&);
    void on(const tad::Segment&, const tad::FigureBlock&);
    void on(const tad::Segment&, const tad::FigureEnd&);
    void on(const tad::Segment&, const tad::PaperForm&);
    void on(const tad::Segment&, const tad::PageMargins&);
    void on(const tad::Segment&, const tad::Columns&);
    void on(const tad::Segment&, const tad::OverlayDefinition&);
    void on(const tad::Segment&, const tad::OverlaySelection&);
    void on(const tad::Segment&, const tad::PageNumber&);
    void on(const tad::Segment&, const tad::ConditionalBreak&);
    void on(const tad::Segment&, const tad::FillLine&);
    void on(const tad::Segment&, const tad::LineSpacing&);
    void on(const tad::Segment&, const tad::Alignment&);
    void on(const tad::Segment&, const tad::TabFormat&);
    void on(const tad::Segment&, const tad::FieldFormat&);
    void on(const tad::Segment&, const tad::TextDirection&);
    void on(const tad::Segment&, const tad::LineStartMove&);
    void on(const tad::Segment&, const tad::FontName&);
    void on(const tad::Segment&, const tad::FontType&);
    void on(const tad::Segment&, const tad::FontSize&);
    void on(const tad::Segment&, const tad::FontScale&);
    void on(const tad::Segment&, const tad::CharSpacing&);
    void on(const tad::Segment&, const tad::FontColor&);
    void on(const tad::Segment&, const tad::BaselineMove&);
    void on(const tad::Segment&, const tad::FixedSpace&);
    void on(const tad::Segment&, const tad::Script&);
    void on(const tad::Segment&, const tad::Ruby&);
    void on(const tad::Segment&, const tad::Kinsoku&);
    void on(const tad::Segment&, const tad::Decoration&);
    void on(const tad::Segment&, const tad::Variable&);
    void on(const tad::Segment&, const tad::Rectangle&);
    void on(const tad::Segment&, const tad::RoundedRectangle&);
    void on(const tad::Segment&, const tad::Ellipse&);
    void on(const tad::Segment&, const tad::Arc&);
    void on(const tad::Segment&, const tad::Polygon&);
    void on(const tad::Segment&, const tad::Line&);
    void on(const tad::Segment&, const tad::EllipticalArc&);
    void on(const tad::Segment&, const tad::Polyline&);
    void on(const tad::Segment&, const tad::Curve&);
    void on(const tad::Segment&, const tad::Marker&);
    void on(const tad::Segment&, const tad::FreeFigure&);
    void on(const tad::Segment&, const tad::ColorMap&);
    void on(const tad::Segment&, const tad::Mask&);
    void on(const tad::Segment&, const tad::ColorPattern&);
    void on(const tad::Segment&, const tad::LineType&);
    void on(const tad::Segment&, const tad::MarkerDefinition&);
    void on(const tad::Segment&, const tad::Arrows&);
    void on(const tad::Segment&, const tad::Transform&);
    void on(const tad::Segment&, const tad::Image&);
    void on(const tad::Segment&, const tad::VirtualObject&);

    std::uint64_t unmapped() const { return shared_.unmapped; }

  private:
    // Blocks (view.cpp).
    Flow& text_context();
    Block& figure_context();
    void push_text(const tad::TextBlock* t, bool implicit);
    void push_figure(const tad::FigureBlock* f, bool implicit);
    void pop_block();
    void pop_implicit();
    Block& svg_owner();
    Flow& flow() { return flows_[blocks_.back().flow]; }
    bool in_root_flow() const {
        return blocks_.back().kind == Block::text && blocks_.back().flow == 0;
    }

    // Text flow (flow.cpp).
    void put_code(const tad::Plane& plane, std::uint16_t code);
    void ensure_par(Flow& f);
    void ensure_run(Flow& f);
    void close_run(Flow& f);
    void close_ruby(Flow& f);
    void release_lead(Flow& f);
    void end_par(Flow& f);
    void paragraph_end(Flow& f);
    void line_break(Flow& f);
    void column_break(Flow& f);
    void page_break();
    void inline_begin(Flow& f); // before a figure, an image or a virtual object in the text
    void chars_changed(Flow& f) { f.chars_dirty = true; }
    void fmt_changed(Flow& f) { f.fmt_dirty = true; }
    void start_decoration(Flow& f, const tad::Decoration& d);

    // Pages (page.cpp).
    void ensure_page();
    void close_page();
    void overlays();
    double text_height() const;
    void head();
    void tail();

    // Figures (figure.cpp, pattern.cpp).
    void svg_open(Block& b, double w, double h, const std::string& style);
    void group(Block& b);
    void end_group(Block& owner);
    std::string stroke(Attrs& a, const tad::LineStyle& l); // returns the stroke's colour
    std::string paint(std::uint16_t pattern);
    bool cell(const Pattern& p, unsigned x, unsigned y, std::uint32_t* rgb) const;
    bool mask_bit(std::uint16_t mask, unsigned x, unsigned y) const;
    // Writes one element of the current figure with the modifiers set for it; more writes
    // further attributes (points, path data) as they are made.
    void element(const char* tag, Attrs a, const std::string& arrow_color = {},
                 const std::function<void()>& more = {});
    void mark(const std::string& what);
    void write_marks(const SvgRoot& svg);
    void mark_in_text(const std::string& what);

    // Images, virtual objects, variables (image.cpp, link.cpp, variable.cpp).
    void image_in_text(Flow& f, const tad::Image& im);
    void image_in_figure(const tad::Image& im);
    void png_data(const tad::ImagePixels& pixels, bool alpha);
    std::string variable_text(std::uint16_t id, bool* known);
    void vobj_box(const tad::VirtualObject& v, double w, double h);
    bool opened(const tad::VirtualObject& v) const;
    void vobj_open(const tad::VirtualObject& v, double w, double h);
    std::string utf8_of(const tad::Words& text);

    Markup& m_;
    const Options& options_;
    Shared& shared_;
    tad::CodeMap map_;
    Palette palette_;
    Definitions defs_;
    std::vector<Block> blocks_;
    std::vector<Flow> flows_;
    std::size_t deep_ = 0; // blocks beyond kMaxBlocks, not opened
    PageState page_;
    long overlay_page_;          // 0 for the document
    unsigned overlay_ = 0;       // the overlay's number, when overlay_page_ is not 0
    std::uint64_t image_at_ = 0; // the offset of the image being drawn
    bool root_text_ = false;     // a text block opened the root
    long pages_ = 0;             // page boxes opened
    long page_no_ = 0;           // the number of the open page
    std::size_t page_depth_ = kNone;
    bool item_seen_ = false;
    std::size_t vobj_count_ = 0;
    bool embedded_ = false;    // the content of an opened virtual object
    bool number_set_ = false;  // a page-number fusen since the last page box opened
    int cbreak_ = -1;          // the next page box begins at this conditional break
    std::string printed_size_; // the paper size of the last @page rule
    std::string page_name_;    // its name, for a size after the first
};

} // namespace morvel::html
