#include "sys/console.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace morvel {

bool console_is_utf8() {
    bool utf8 = false;
    if (std::setlocale(LC_ALL, "") != nullptr) {
        utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        std::setlocale(LC_ALL, "C");
    }
    return utf8;
}

} // namespace morvel
