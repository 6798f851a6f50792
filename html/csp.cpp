/*
 * Hands out the page script and builds the policy around its hash; the two constants must match,
 * or browsers refuse to run the script.
 */
#include "html/csp.h"

#include "html/page_script.h"

namespace morvel::html {

const char* page_script() {
    return kPageScript;
}

std::string csp_meta() {
    return std::string("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "img-src data:; style-src 'unsafe-inline'; script-src 'sha256-") +
           kPageScriptHash + "'; base-uri 'none'; form-action 'none'\">";
}

} // namespace morvel::html
