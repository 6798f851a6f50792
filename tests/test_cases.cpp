// Golden end-to-end cases: for every NAME in tests/cases, the built morvel, run as
// "morvel NAME.src NAME.tad" in a temporary directory holding a copy of NAME.src, must print
// NAME.console, write NAME.tad and exit with the status in NAME.status.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "tests/support/cli.h"
#include "tests/support/commands.h"
#include "tests/support/fixture.h"

namespace {

const char* const kParts[] = {".src", ".tad", ".console", ".status"};

// The cases in the folder, each with the parts it has.
std::map<std::string, std::set<std::string>> cases_in(const std::filesystem::path& dir) {
    std::map<std::string, std::set<std::string>> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        for (const char* part : kParts)
            if (ext == part) found[entry.path().stem().string()].insert(ext);
    }
    return found;
}

// Where two byte strings first differ, for a message that can be read.
std::string difference(const std::string& expected, const std::string& got) {
    std::size_t i = 0;
    while (i < expected.size() && i < got.size() && expected[i] == got[i]) i++;
    char m[160];
    auto byte = [](const std::string& s, std::size_t at) {
        return at < s.size() ? static_cast<int>(static_cast<unsigned char>(s[at])) : -1;
    };
    std::snprintf(m, sizeof m,
                  "%zu bytes expected, %zu written; first difference at offset %zu "
                  "(expected %d, written %d; -1 is the end)",
                  expected.size(), got.size(), i, byte(expected, i), byte(got, i));
    return m;
}

int status_of(const std::string& text, const std::string& name) {
    if (text.empty() || text.back() != '\n' ||
        text.find_first_not_of("0123456789") != text.size() - 1) {
        ADD_FAILURE() << name << ".status: not a number and a newline";
        return -2;
    }
    return std::stoi(text);
}

void run_case(const std::filesystem::path& dir, const std::string& name) {
    const std::string base = (dir / name).string();
    TempDir tmp;
    tmp.write(name + ".src", read_file(base + ".src"));
    CliResult r = run_in(tmp, kMorvel, {name + ".src", name + ".tad"});
    EXPECT_EQ(r.status, status_of(read_file(base + ".status"), name)) << name << ": exit status";
    EXPECT_EQ(r.out, read_file(base + ".console")) << name << ": console";
    EXPECT_EQ(r.err, "") << name << ": stderr";
    const std::string expected = read_file(base + ".tad");
    const std::string written = tmp.exists(name + ".tad") ? tmp.read(name + ".tad") : "";
    if (written != expected) ADD_FAILURE() << name << ".tad: " << difference(expected, written);
}

} // namespace

TEST(GoldenCases, All) {
    const std::filesystem::path dir = repo_path("tests/cases");
    const auto cases = cases_in(dir);
    ASSERT_FALSE(cases.empty()) << "no golden case in " << dir;
    for (const auto& [name, parts] : cases) {
        bool whole = true;
        for (const char* part : kParts) {
            if (parts.count(part) == 0) {
                ADD_FAILURE() << name << ": " << name << part << " is missing";
                whole = false;
            }
        }
        if (whole) run_case(dir, name);
    }
}

TEST(GoldenCases, EveryExampleIsACase) {
    // The sample sources are cases too, so that what the examples promise is checked end to end.
    bool any = false;
    for (const auto& entry : std::filesystem::directory_iterator(repo_path("examples"))) {
        if (entry.path().extension() != ".src") continue;
        any = true;
        const std::string name = entry.path().filename().string();
        const std::string copy = repo_path("tests/cases/" + name);
        ASSERT_TRUE(std::filesystem::exists(copy)) << "examples/" << name << " has no case";
        EXPECT_EQ(read_file(copy), read_file(entry.path().string()))
            << "tests/cases/" << name << " differs from examples/" << name;
    }
    EXPECT_TRUE(any) << "no source in examples/";
}
