// The checks taddump makes before it writes: that what it writes cannot be what it reads.
#pragma once

namespace morvel::taddump {

// True when the input open as fd is a regular file that standard output writes to, as after
// `taddump big.tad >> big.tad`: the output would be read again without end.
bool input_is_output(int fd);

// True when the input file `input` lies inside the existing folder `dir` (links followed), so
// that replacing dir would remove it; for standard input ("-"), when dir holds a name of the
// file it reads. False for a dir that does not exist.
bool input_inside(const char* input, const char* dir);

} // namespace morvel::taddump
