// The README's edit loop, run as it is written: taddump --source, the edit shown, LEN: AUTO
// refilled by morvel-lint --fix, and morvel writing the edited document.
#include <gtest/gtest.h>

#include "tests/support/cli.h"
#include "tests/support/commands.h"
#include "tests/support/fixture.h"

namespace {

// The body of the fenced block that follows `after` in text.
std::string block_after(const std::string& text, const std::string& after, std::size_t* end) {
    std::size_t at = text.find(after);
    if (at == std::string::npos) return "";
    at = text.find("```", at);
    if (at == std::string::npos) return "";
    at = text.find('\n', at) + 1;
    const std::size_t close = text.find("```", at);
    if (end != nullptr) *end = close;
    return text.substr(at, close - at);
}

std::string directory_of(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// The commands of a shell block, run in dir with the built commands first on the PATH.
CliResult run_block(const TempDir& dir, const std::string& commands) {
    const std::string path = directory_of(kMorvel) + ":" + directory_of(kTaddump) + ":" +
                             directory_of(kLint) + ":/usr/bin:/bin";
    return run_in(dir, "/bin/sh", {"-c", "PATH='" + path + "'; set -e; " + commands});
}

} // namespace

TEST(EditLoop, TheReadmeExampleRuns) {
    const std::string readme = repo_file("README.md");
    const std::size_t section = readme.find("## Editing a document");
    ASSERT_NE(section, std::string::npos);
    const std::string text = readme.substr(section);
    std::size_t at = 0;
    const std::string dump = block_after(text, "that holds one line", &at);
    const std::string before = block_after(text.substr(at + 3), "```", &at);
    const std::string rest = text.substr(text.find("To take the line on"));
    const std::string after = block_after(rest, "which the", nullptr);
    const std::string build = block_after(rest, "let morvel-lint count", nullptr);
    ASSERT_NE(dump, "");
    ASSERT_NE(before, "");
    ASSERT_NE(after, "");
    ASSERT_NE(build, "");

    // The drawing: the segment as the README shows it, assembled.
    TempDir dir;
    dir.write("start.src", "BEGIN TAD\n" + before + "END TAD\n");
    ASSERT_EQ(run_in(dir, kMorvel, {"start.src", "line.tad"}).status, 0);

    CliResult r = run_block(dir, dump);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string source = dir.read("line.src");
    const std::size_t shown = source.find(before);
    ASSERT_NE(shown, std::string::npos) << "taddump writes another source:\n" << source;

    source.replace(shown, before.size(), after);
    dir.write("line.src", source);
    r = run_block(dir, build);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("line.src:7:34: fixed: LEN: AUTO replaced by the counted length 18 "
                         "[length]"),
              std::string::npos)
        << r.out;
    EXPECT_NE(readme.find("`line.src:7:34: fixed: LEN: AUTO replaced by the counted length 18\n"
                          "[length]`"),
              std::string::npos);

    // The document now holds the third point, and its source says so with the length counted.
    r = taddump(dir, {"--source", "line.tad"});
    ASSERT_EQ(r.status, 0);
    std::string expected = after;
    expected.replace(expected.find("AUTO"), 4, "18");
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}
