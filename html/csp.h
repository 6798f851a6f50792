// The one script of the pages and the Content-Security-Policy that lets it alone run: nothing
// is fetched, images are data: URLs, styles are inline, and scripts run only when they are
// exactly that script (its SHA-256, taken when the program is built).
#pragma once

#include <string>

namespace morvel::html {

// The page script's text, the same bytes in every page.
const char* page_script();

// <meta http-equiv="Content-Security-Policy" ...>, the first child of every page's head.
std::string csp_meta();

} // namespace morvel::html
