// The plain text of a TAD stream, in UTF-8: no code is dropped. With latin_ascii, the font type
// fusen are followed so that full-width ASCII forms in a proportional font become ASCII.
#include "tad/views.h"

#include <variant>

namespace morvel::dump {

namespace {

const char kGeta[] = "\xE3\x80\x93"; // 〓 U+3013, for a code with no Unicode form

class TextView final : public tad::Document {
  public:
    TextView(Writer& out, const Options& options)
        : out_(out), map_(options.charset), escape_(options.escape_controls),
          latin_ascii_(options.latin_ascii) {}

    void item(const tad::Segment& seg, const tad::Item& item) override {
        if (seg.depth > 0) return;
        if (const auto* type = std::get_if<tad::FontType>(&item))
            proportional_ = type->proportional();
    }

    void characters(const tad::Chars& ch) override {
        if (ch.depth > 0) return; // overlay bodies are page decoration, not the text
        char u[8];
        for (std::size_t i = 0; i < ch.count; i++) {
            const std::uint16_t code = ch.codes[i];
            switch (tad::control_of(code)) {
            case tad::Control::tab:
                out_.put("\t", 1);
                continue;
            case tad::Control::paragraph:
            case tad::Control::column:
            case tad::Control::page:
            case tad::Control::line:
                out_.put("\n", 1);
                continue;
            case tad::Control::none:
                break;
            }
            if (latin_ascii_ && proportional_) {
                const std::int32_t cp = map_.unicode(ch.plane, code);
                if (tad::latin_ascii(cp) != cp) {
                    const char c = static_cast<char>(tad::latin_ascii(cp));
                    out_.put(&c, 1);
                    continue;
                }
            }
            if (escape_ && tad::is_terminal_control(map_.unicode(ch.plane, code))) {
                put_format(out_, "[0x%04X]", code);
            } else if (const int n = map_.utf8(ch.plane, code, u); n > 0) {
                out_.put(u, static_cast<std::size_t>(n));
            } else {
                out_.put(kGeta, sizeof kGeta - 1);
                unmapped_++;
            }
        }
    }

    std::uint64_t unmapped() const { return unmapped_; }

    bool stopped() const override { return out_.failed(); }

  private:
    Writer& out_;
    tad::CodeMap map_;
    bool escape_;
    bool latin_ascii_;
    bool proportional_ = true;
    std::uint64_t unmapped_ = 0;
};

} // namespace

Result text(Input& in, const Options& options, Writer& out, const tad::WalkOptions& walk) {
    TextView view(out, options);
    Result r;
    r.walk = tad::walk(in, view, walk);
    r.unmapped = view.unmapped();
    return r;
}

} // namespace morvel::dump
