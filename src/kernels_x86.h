// The x86-64 kernel tables and the word-at-a-time decimal reading they share.
#pragma once

#include "src/kernels.h"

namespace morvel::kernels {

#if MORVEL_KERNELS_X86
extern const Table kSse2;
extern const Table kAvx2;
#endif

// decimal_run eight bytes at a time (see Table); portable.
const char* decimal_run_swar(const char* p, unsigned char** out);

} // namespace morvel::kernels
