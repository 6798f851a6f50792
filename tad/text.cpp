// The plain text of a TAD stream, in UTF-8.
#include "tad/stream.h"
#include "tad/views.h"

namespace morvel::dump {

void text(const unsigned char* data, std::size_t size, Writer& out) {
    tad::Stream stream(data, size);
    tad::Item item;
    char ch[4];
    while (stream.next(item)) {
        if (item.kind != tad::Kind::codes) continue;
        for (std::size_t i = 0; i < item.words(); i++) {
            const auto code =
                static_cast<std::uint16_t>(item.bytes[2 * i] | item.bytes[2 * i + 1] << 8);
            if (int n = utf8_of_jis(code, ch); n > 0) {
                out.put(ch, static_cast<std::size_t>(n));
            } else if (int latin = latin1_of_code(code); latin >= 0) {
                put_latin1_utf8(latin, out);
            } else if (code == 0x000A || code == 0x000C || code == 0x000D) {
                out.put("\n", 1); // PAR, PAG, LIN
            } else if (code == 0x0009) {
                out.put("\t", 1); // TAB
            }
        }
    }
}

} // namespace morvel::dump
