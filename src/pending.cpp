// Handlers of the line kinds whose encoders are not written yet: each line already reaches its
// handler, which does nothing so far.
#include "asm.h"

namespace morvel {

void Asm::decode_tcode() {}
DBYTE Asm::decode_tcode_symbol(int, int*, TCODE*) {
    return 0;
}
void Asm::write_rev_fusen(const char*) {}

} // namespace morvel
