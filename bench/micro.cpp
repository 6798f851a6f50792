// Microbenchmarks of the hot paths: line reading, the dispatcher, text encoding, number reading
// and the output writer. Each reports bytes per second of the source it consumes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "src/asm.h"
#include "src/number.h"
#include "src/reader.h"
#include "src/run.h"
#include "src/stream.h"
#include "src/writer.h"

namespace {

// Discards everything: measures the writer, not the sink.
class NullOutput final : public morvel::Output {
  public:
    bool write(const unsigned char*, std::size_t) override { return true; }
};

// Appends whole lines only, so the result reaches the asked size and may pass it by less than one
// line: a 37-byte line repeated for 1 << 20 bytes gives 28340 copies, 1048580 bytes. The line must
// not be empty, or the loop would never end.
std::string repeat_lines(const std::string& line, std::size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += line;
    return s;
}

// The caller builds the source before the timed loop, so its construction is not measured. Each
// iteration needs a new MemoryInput to read from the start again, while the two sinks and the
// console writer serve all iterations.
void assemble_all(benchmark::State& state, const std::string& source) {
    NullOutput out, con_out;
    morvel::Writer console(con_out);
    for (auto _ : state) {
        morvel::MemoryInput in(source);
        benchmark::DoNotOptimize(morvel::assemble(in, out, console));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void BM_ReadLine(benchmark::State& state) {
    const std::string text = repeat_lines("        DBYTE     width          640\n", 1 << 20);
    char line[morvel::kLineMax + 1];
    for (auto _ : state) {
        morvel::MemoryInput in(text);
        // Made anew for each pass, because the last one has read its input to the end; its
        // allocation therefore counts in the measured time.
        auto reader = std::make_unique<morvel::Reader>(in);
        int len = 0;
        while (reader->read_line(line, morvel::kLineMax, &len) != 0) benchmark::DoNotOptimize(line);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLine);

void BM_Dispatch(benchmark::State& state) {
    // Directives, comments, headers and data rows outside any segment: classified, not encoded.
    assemble_all(state,
                 repeat_lines("// comment\nEND ARRAY\nDATA:\nID:                              0\n"
                              "        DBYTE     width          640\n",
                              1 << 20));
}
BENCHMARK(BM_Dispatch);

// The block is opened once and never closed, so every repeated line is read as text and the input
// ends inside the block.
void BM_TextBlock(benchmark::State& state) {
    // Hiragana and kanji with a mnemonic and a reference.
    const std::string line = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x8a\xbf\x8e\x9a\x82\xc5"
                             "\x82\xb7\x81\x42 TAB &copy; PAR\n";
    assemble_all(state, "BEGIN TCODE\n" + repeat_lines(line, 1 << 20));
}
BENCHMARK(BM_TextBlock);

void BM_NumberBlock(benchmark::State& state) {
    assemble_all(state, "BEGIN ARRAY\n" +
                            repeat_lines("1 22 333 4444 55555 0x1F 017 -3 65535 12\n", 1 << 20));
}
BENCHMARK(BM_NumberBlock);

void BM_ReadNumber(benchmark::State& state) {
    const char* const tokens[] = {"640", "0x1F", "-120", "65535", "017", "2147483648"};
    std::int64_t n = 0;
    for (auto _ : state) {
        for (const char* t : tokens) benchmark::DoNotOptimize(morvel::read_number(t));
        // Must equal the number of tokens above, since the rate is reported in numbers read, not
        // in bytes.
        n += 6;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_ReadNumber);

// Four rows make one group, which assembles to 2 + 4 + 4 + 8 = 18 bytes.
void BM_TypedRows(benchmark::State& state) {
    assemble_all(state, "BEGIN SEGMENT\n" +
                            repeat_lines("        DBYTE     w              -1234\n"
                                         "        QBYTE     q              123456789\n"
                                         "        POINT     p              {100,200}\n"
                                         "        RECT      r              {1,2,640,480}\n",
                                         1 << 20));
}
BENCHMARK(BM_TypedRows);

void BM_Writer(benchmark::State& state) {
    NullOutput out;
    const unsigned char word[2] = {0x22, 0x24};
    for (auto _ : state) {
        auto w = std::make_unique<morvel::Writer>(out);
        for (int i = 0; i < (1 << 20); i++) w->put(word, 2);
        // Pushes out what the writer still holds, so that the whole output is part of the measured
        // work.
        w->flush();
    }
    // Counts bytes put, not source bytes: 1 << 20 puts of 2 bytes are 2 << 20 per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (2 << 20));
}
BENCHMARK(BM_Writer);

} // namespace

BENCHMARK_MAIN();
