// Every example of the documentation assembles to the bytes and messages shown under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/stream.h"
#include "src/writer.h"
#include "tad/views.h"
#include "tests/support/harness.h"
#include "tests/support/oracle.h"

namespace {

struct Example {
    std::string file;
    int line = 0;
    std::string source, hex, console;
};

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string trim_end(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// The fenced blocks "morvel", then "hex", then optionally "console".
std::vector<Example> examples_in(const std::filesystem::path& path) {
    std::vector<Example> found;
    std::istringstream in(read_file(path));
    std::string line, kind, body;
    int number = 0, start = 0;
    bool inside = false;
    while (std::getline(in, line)) {
        number++;
        if (!inside && line.rfind("```", 0) == 0 && line.size() > 3) {
            inside = true;
            kind = line.substr(3);
            body.clear();
            start = number;
        } else if (inside && line == "```") {
            inside = false;
            if (kind == "morvel") {
                found.push_back({path.filename().string(), start, body, "", ""});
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

} // namespace

TEST(Documentation, EveryExampleAssemblesAsShown) {
    const std::filesystem::path top = MORVEL_SOURCE_DIR;
    int checked = 0;
    for (const auto& path : {top / "README.md", top / "docs" / "source-format.md"}) {
        for (const Example& e : examples_in(path)) {
            Assembled r = assemble_text(sjis_of_utf8(e.source));
            const std::string where = e.file + ":" + std::to_string(e.line);
            EXPECT_EQ(to_hex(r.out), normal_hex(e.hex)) << where;
            EXPECT_EQ(trim_end(r.console), trim_end(e.console)) << where;
            // And taddump's source view of the bytes assembles back to them.
            morvel::StringOutput source;
            morvel::Writer w(source);
            morvel::dump::source(reinterpret_cast<const unsigned char*>(r.out.data()), r.out.size(),
                                 "example.tad", w);
            w.flush();
            Assembled back = assemble_text(source.bytes);
            EXPECT_EQ(back.out, r.out) << where;
            EXPECT_EQ(back.console, "") << where;
            checked++;
        }
    }
    EXPECT_GE(checked, 15);
}
