// The plain text of a TAD stream, in UTF-8.
#include "src/sptable.h"
#include "src/tcode.h"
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
            const std::uint16_t code = tad_format::load_le16(item.bytes + 2 * i);
            if (int n = utf8_of_jis(code, ch); n > 0) {
                out.put(ch, static_cast<std::size_t>(n));
            } else if (int latin = latin1_of_code(code); latin >= 0) {
                put_latin1_utf8(latin, out);
            } else if (code == mnemonic_code("PAR") || code == mnemonic_code("PAG") ||
                       code == mnemonic_code("LIN")) {
                out.put("\n", 1);
            } else if (code == mnemonic_code("TAB")) {
                out.put("\t", 1);
            }
        }
    }
}

} // namespace morvel::dump
