// The examples of the documentation: each fenced "morvel" block of a Markdown page, with the
// "hex" and "console" blocks that follow it.
#pragma once

#include <string>
#include <vector>

struct DocExample {
    std::string section; // the heading the example stands under
    int line = 0;        // of its opening fence
    std::string source;  // as written in the page, in UTF-8
    std::string hex;     // the "hex" block after it, empty when there is none
    std::string console; // the "console" block after it
    bool has_console = false;
};

// The examples of a repository page, by its path from the repository root.
std::vector<DocExample> doc_examples(const std::string& page);
