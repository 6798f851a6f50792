// Every example of the documentation assembles to the bytes and messages shown under it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/support/fixture.h"
#include "tests/support/harness.h"
#include "tests/support/oracle.h"

namespace {

struct Example {
    std::string section; // the heading the example stands under
    int line = 0;
    std::string source, hex, console;
};

std::string trim_end(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// The fenced blocks "morvel", then "hex", then optionally "console".
std::vector<Example> examples_in(const std::string& file) {
    std::vector<Example> found;
    std::istringstream in(repo_file(file));
    std::string line, kind, body, section;
    int number = 0, start = 0;
    bool inside = false;
    while (std::getline(in, line)) {
        number++;
        if (!inside && line.starts_with("#")) {
            section = line.substr(line.find_first_not_of('#'));
            section.erase(0, section.find_first_not_of(' '));
        } else if (!inside && line.starts_with("```") && line.size() > 3) {
            inside = true;
            kind = line.substr(3);
            body.clear();
            start = number;
        } else if (inside && line == "```") {
            inside = false;
            if (kind == "morvel") {
                found.push_back({section, start, body, "", ""});
            } else if (kind == "hex" && !found.empty()) {
                found.back().hex = body;
            } else if (kind == "console" && !found.empty()) {
                found.back().console = body;
            }
        } else if (inside) {
            body += line + "\n";
        }
    }
    return found;
}

std::string normal_hex(const std::string& hex) {
    std::string out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte) out += (out.empty() ? "" : " ") + byte;
    return out;
}

void expect_as_shown(const Example& e, const std::string& where) {
    Assembled r = assemble_text(sjis_of_utf8(e.source));
    EXPECT_EQ(to_hex(r.out), normal_hex(e.hex)) << where;
    EXPECT_EQ(trim_end(r.console), trim_end(e.console)) << where;
    // And taddump's source view of the bytes assembles back to them.
    Assembled back = assemble_text(source_view(r.out));
    EXPECT_EQ(back.out, r.out) << where;
    EXPECT_EQ(back.console, "") << where;
}

} // namespace

TEST(Documentation, EveryExampleAssemblesAsShown) {
    // Sections that must hold an example: a parser that finds none fails here by name.
    const std::pair<const char*, std::set<std::string>> files[] = {
        {"README.md", {"An example"}},
        {"docs/source-format.md",
         {"A first source", "The length check", "Text blocks", "Number blocks", "Preset segments",
          "Messages"}},
    };
    for (const auto& [file, sections] : files) {
        std::set<std::string> missing = sections;
        for (const Example& e : examples_in(file)) {
            expect_as_shown(e, std::string(file) + ":" + std::to_string(e.line));
            missing.erase(e.section);
        }
        for (const std::string& s : missing)
            ADD_FAILURE() << file << ": no example found under \"" << s << "\"";
    }
}
