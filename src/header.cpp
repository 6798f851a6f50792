// Segment headers and fusen words, written once their pair of header rows is complete.
#include "src/asm.h"

namespace morvel {

void Asm::check_write_tadseg() {
    if (id_on != 1 || length_on != 1) return;
    if (data_on == 1) {
        error(line_no, "def seg in DATA?\n");
        return;
    }
    if (write_seg == 1) {
        error(line_no, "duplicate def seg?\n");
        return;
    }
    // The escape in the length word announces the 32-bit length, so 65535 takes the large form
    // too.
    if (seg_length >= tad_format::kLongLength) {
        seg.set_large(seg_id, seg_length);
        writeS(TADSEG::large_size);
    } else {
        seg.set_standard(seg_id, static_cast<std::uint16_t>(seg_length));
        writeS(TADSEG::standard_size);
    }
    auto_count = 0; // the header's own bytes are not part of the segment length
    id_on = length_on = 0;
    write_seg = 1;
}

void Asm::check_write_fusen() {
    if (subid_on != 1 || attr_on != 1) return;
    if (data_on == 1) {
        error(line_no, "def subid and attr in DATA?\n");
        return;
    }
    if (write_fusen == 1) {
        error(line_no, "duplicate def subid and fusen?\n");
        return;
    }
    writeF();
    subid_on = attr_on = 0;
    write_fusen = 1;
}

} // namespace morvel
