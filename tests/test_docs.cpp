// Every example of the documentation assembles to the bytes and messages shown under it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/support/doc_examples.h"
#include "tests/support/harness.h"
#include "tests/support/oracle.h"

namespace {

std::string trim_end(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::string normal_hex(const std::string& hex) {
    std::string out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte) out += (out.empty() ? "" : " ") + byte;
    return out;
}

void expect_as_shown(const DocExample& e, const std::string& where) {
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
        for (const DocExample& e : doc_examples(file)) {
            expect_as_shown(e, std::string(file) + ":" + std::to_string(e.line));
            missing.erase(e.section);
        }
        for (const std::string& s : missing)
            ADD_FAILURE() << file << ": no example found under \"" << s << "\"";
    }
}
