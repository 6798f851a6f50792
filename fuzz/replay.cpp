// Runs a fuzz target's LLVMFuzzerTestOneInput, linked in an ordinary build, over kept inputs:
// each file named, and each file of each folder named (names beginning with "." left out).
// The target aborts on what it finds wrong; this ends with status 1 when no input was run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool run_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout); // the last name printed is the input that failed
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 1;
    }
    long runs = 0;
    for (int i = 1; i < argc; i++) {
        const std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (!std::filesystem::is_directory(arg, ec)) {
            if (!run_file(arg)) return 1;
            runs++;
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(arg, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name[0] != '.') files.push_back(entry.path());
        }
        if (ec) {
            std::fprintf(stderr, "replay: cannot read the folder %s: %s\n", argv[i],
                         ec.message().c_str());
            return 1;
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            if (!run_file(f)) return 1;
            runs++;
        }
    }
    if (runs == 0) {
        std::fprintf(stderr, "replay: no input to run\n");
        return 1;
    }
    std::printf("%ld inputs, no failure\n", runs);
    return 0;
}
