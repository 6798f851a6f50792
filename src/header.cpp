// Segment headers and fusen words, written once their pair of header rows is complete.
#include "src/asm.h"

namespace morvel {

void Asm::check_write_tadseg() {
    if (id_on != 1 || length_on != 1) return;
    if (data_on == 1) {
        report(MessageId::seg_in_data, line_no, column_span(kIdColumn));
        return;
    }
    if (write_seg == 1) {
        report(MessageId::duplicate_seg, line_no, column_span(kIdColumn));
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
    if (watch != nullptr) [[unlikely]]
        tell(DetailKind::header_written, column_span(kIdColumn), seg_id, seg_length);
    auto_count = 0; // the header's own bytes are not part of the segment length
    id_on = length_on = 0;
    write_seg = 1;
}

void Asm::check_write_fusen() {
    if (subid_on != 1 || attr_on != 1) return;
    if (data_on == 1) {
        report(MessageId::fusen_in_data, line_no, column_span(kIdColumn));
        return;
    }
    if (write_fusen == 1) {
        report(MessageId::duplicate_fusen, line_no, column_span(kIdColumn));
        return;
    }
    writeF();
    if (watch != nullptr) [[unlikely]]
        tell(DetailKind::fusen_written, column_span(kIdColumn), fusen.subid, fusen.attr);
    subid_on = attr_on = 0;
    write_fusen = 1;
}

} // namespace morvel
