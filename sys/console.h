// The console's character set, for the few lines the commands print in Japanese.
#pragma once

namespace morvel {

// True when the locale of the environment (LANG, LC_ALL, ...) uses UTF-8. The program's own
// locale is left as "C", so that nothing else depends on the environment.
bool console_is_utf8();

} // namespace morvel
