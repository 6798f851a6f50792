/*
 * Reads the page line by line, with one flag telling whether a fence is open. A block is handled
 * when its fence closes: a morvel block starts a new example, and a hex or console block completes
 * the latest one.
 */
#include "tests/support/doc_examples.h"

#include <sstream>

#include "tests/support/fixture.h"

std::vector<DocExample> doc_examples(const std::string& page) {
    std::vector<DocExample> found;
    std::istringstream in(repo_file(page));
    std::string line, kind, body, section;
    int number = 0, start = 0;
    bool inside = false;
    while (std::getline(in, line)) {
        number++;
        if (!inside && line.starts_with("#")) {
            section = line.substr(line.find_first_not_of('#'));
            section.erase(0, section.find_first_not_of(' '));
        } else if (!inside && line.starts_with("```") && line.size() > 3) {
            // A bare fence outside a block opens nothing, since a language name is required.
            inside = true;
            kind = line.substr(3);
            body.clear();
            start = number;
        } else if (inside && line == "```") {
            inside = false;
            if (kind == "morvel") {
                found.push_back({section, start, body, "", "", false});
            } else if (kind == "hex" && !found.empty()) {
                // A later hex block replaces an earlier one, and one that comes before the first
                // morvel block is dropped.
                found.back().hex = body;
            } else if (kind == "console" && !found.empty()) {
                found.back().console = body;
                found.back().has_console = true;
            }
        } else if (inside) {
            body += line + "\n";
        }
    }
    return found;
}
