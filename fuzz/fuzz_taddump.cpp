// libFuzzer target for the TAD reader: the walker and every view handle arbitrary bytes, with
// bodies whole and with bodies read in pieces; the source view assembles back to exactly those
// bytes without a message, in lines morvel reads whole; the text view gives one character per
// code; every image's pixels can be read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/run.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/image.h"
#include "tad/views.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// Reads every row of every image whose pixels open, and every TS_DFUSEN body handed over.
class Pixels final : public morvel::tad::Document {
  public:
    // get_if gives null for an item that is not an image, and open refuses an image whose pixels
    // it cannot read; both are passed over, so what remains is to read the rows without a fault.
    void item(const morvel::tad::Segment&, const morvel::tad::Item& item) override {
        const auto* image = std::get_if<morvel::tad::Image>(&item);
        morvel::tad::ImagePixels px;
        const char* why = "";
        if (image == nullptr || !px.open(*image, &why)) return;
        // One buffer serves the whole image, with four bytes for a pixel.
        std::vector<unsigned char> row(4 * static_cast<std::size_t>(px.width()));
        for (int y = 0; y < px.height(); y++) px.row(y, row.data());
    }
};

void round_trip(const std::uint8_t* data, std::size_t size, std::size_t limit) {
    morvel::StringOutput source;
    {
        morvel::Writer w(source);
        morvel::MemoryInput in(data, size);
        morvel::tad::WalkOptions walk;
        walk.body_limit = limit;
        morvel::dump::source(in, "fuzz\n.tad", w, walk);
        w.flush();
    }
    // morvel reads at most 119 bytes of a line: a longer one would be read as two.
    std::size_t column = 0;
    for (char c : source.bytes) {
        column = c == '\n' ? 0 : column + 1;
        if (column > 118) fail("the source view writes a line of more than 118 bytes");
    }
    morvel::MemoryInput in(source.bytes);
    morvel::StringOutput back, console_out;
    morvel::Writer console(console_out);
    morvel::RunResult r = morvel::assemble(in, back, console);
    console.flush();
    if (r.err_cnt != 0 || !console_out.bytes.empty()) fail("the source view draws messages");
    if (back.bytes.size() != size || (size > 0 && std::memcmp(back.bytes.data(), data, size) != 0))
        fail("the source view does not assemble to the input");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t limit : {morvel::tad::kBodyLimit, std::size_t{16}}) {
        morvel::tad::WalkOptions walk;
        walk.body_limit = limit;
        // Counts afresh for each body limit. The bound below is tested after the two listing
        // walks, so it is twice the input: 100 bytes may hand over at most 200. The text walks add
        // to the count after the test.
        std::uint64_t kept = 0;
        walk.specified_fusen = [&kept](const morvel::tad::Segment&,
                                       std::vector<unsigned char>& body) { kept += body.size(); };
        for (bool utf8 : {true, false}) {
            morvel::StringOutput listing;
            morvel::Writer w(listing);
            morvel::MemoryInput in(data, size);
            const auto r = morvel::dump::list(
                in, {utf8, utf8 ? morvel::tad::Charset::jis : morvel::tad::Charset::cp932}, w,
                walk);
            w.flush();
            if (r.walk.size != size || r.walk.read_failed) fail("the walk misses bytes");
        }
        if (kept > 2 * size) fail("the specified fusen bodies hold more than the input");
        for (auto charset : {morvel::tad::Charset::jis, morvel::tad::Charset::cp932}) {
            morvel::StringOutput text;
            morvel::Writer w(text);
            morvel::MemoryInput in(data, size);
            const auto r = morvel::dump::text(in, {true, charset}, w, walk);
            w.flush();
            // A code takes two bytes, so an input of 5 bytes may report at most 2 unmapped codes.
            if (r.unmapped > size / 2) fail("more unmapped codes than codes");
        }
        round_trip(data, size, limit);
    }
    // The pixels and the check view run once, with the default walk. The text of the problems is
    // not compared with anything; the run itself is the test.
    Pixels pixels;
    morvel::tad::walk(data, size, pixels);
    morvel::StringOutput problems;
    morvel::Writer w(problems);
    morvel::dump::check(data, size, w);
    w.flush();
    return 0;
}
