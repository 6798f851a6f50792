// Handlers of the line kinds whose encoders are not written yet: each line already reaches its
// handler, which does nothing so far.
#include "asm.h"

namespace morvel {

void Asm::pwrite(const void*, QBYTE) {}
void Asm::writeV(QBYTE) {}
void Asm::writeS(QBYTE) {}
void Asm::writeF() {}
void Asm::check_length() {}
void Asm::check_write_tadseg() {}
void Asm::check_write_fusen() {}
void Asm::replace_seg_id() {}
void Asm::get_type_code() {}
void Asm::write_value() {}
void Asm::decode_value() {}
void Asm::get_value() {}
void Asm::replace_gmode() {}
void Asm::get_bracket_value() {}
void Asm::set_point() {}
void Asm::set_rect() {}
void Asm::decode_array() {}
BOOL Asm::check_number_string(const char*) {
    return 0;
}
void Asm::decode_tcode() {}
DBYTE Asm::decode_tcode_symbol(int, int*, TCODE*) {
    return 0;
}
void Asm::write_rev_fusen(const char*) {}

} // namespace morvel
