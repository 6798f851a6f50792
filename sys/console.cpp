#include "sys/console.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace morvel {

bool console_is_utf8() {
    bool utf8 = false;
    // Only the character set is asked for: LC_ALL, LC_CTYPE and LANG decide it, and a locale
    // named for another category (LC_MESSAGES, ...) that is not installed does not matter.
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        std::setlocale(LC_CTYPE, "C");
    }
    return utf8;
}

} // namespace morvel
