// The source read ahead and the output written behind by helper threads: the same bytes, the
// same end and the same failures, at the same byte, as reading and writing in place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "src/writer.h"
#include "sys/fd_stream.h"
#include "sys/read_ahead.h"
#include "sys/write_behind.h"
#include "tests/support/cli.h"
#include "tests/support/faults.h"
#include "tests/support/process.h"

using morvel::sys::ReadAheadInput;
using morvel::sys::WriteBehindOutput;

namespace {

constexpr std::size_t kReadBlock = ReadAheadInput::kBlock;
constexpr std::size_t kWriteBlock = WriteBehindOutput::kBlock;

// Bytes that differ from block to block, so that a block out of order or twice shows.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; i++) s[i] = static_cast<char>((i * 7 + i / 4099) & 0xFF);
    return s;
}

int open_read(const TempDir& dir, const std::string& name) {
    return open(dir.file(name).c_str(), O_RDONLY | O_CLOEXEC);
}

// A scratch file of the test, written in place: the writer under test is what the commands use.
int open_write(const TempDir& dir, const std::string& name) {
    return open(dir.file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Everything an input gives, `chunk` bytes asked at a time, and the result that ended it.
struct Drained {
    std::string bytes;
    long last = 0;
    int error = 0;
};

Drained drain(morvel::Input& in, std::size_t chunk) {
    Drained d;
    std::string buf(chunk, '\0');
    for (;;) {
        const long got = in.read(reinterpret_cast<unsigned char*>(buf.data()), chunk);
        if (got <= 0) {
            d.last = got;
            d.error = in.error();
            return d;
        }
        d.bytes.append(buf.data(), static_cast<std::size_t>(got));
    }
}

} // namespace

TEST(ReadAhead, GivesTheFileInOrderWhateverTheSizes) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    const std::size_t sizes[] = {0,
                                 1,
                                 kReadBlock - 1,
                                 kReadBlock,
                                 kReadBlock + 1,
                                 ReadAheadInput::kBlocks * kReadBlock + 5,
                                 9 * kReadBlock + 7};
    const std::size_t chunks[] = {4093, 64 * 1024, 3 * kReadBlock};
    for (std::size_t size : sizes) {
        for (std::size_t chunk : chunks) {
            TempDir dir;
            const std::string bytes = pattern(size);
            dir.write("in", bytes);
            const int fd = open_read(dir, "in");
            ASSERT_GE(fd, 0);
            ReadAheadInput in(fd);
            ASSERT_TRUE(in.start());
            const Drained d = drain(in, chunk);
            EXPECT_TRUE(d.bytes == bytes) << size << " bytes read " << chunk << " at a time";
            EXPECT_EQ(d.last, 0);
            EXPECT_EQ(d.error, 0);
            unsigned char c;
            EXPECT_EQ(in.read(&c, 1), 0) << "the end stays the end";
            close(fd);
        }
    }
}

// A read that fails comes after every byte read before it, and stays the answer.
TEST(ReadAhead, FailureComesAfterTheBytesBeforeIt) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    const std::size_t budgets[] = {0, 100, kReadBlock, 5 * kReadBlock + 3};
    for (std::size_t budget : budgets) {
        TempDir dir;
        const std::string bytes = pattern(8 * kReadBlock);
        dir.write("in", bytes);
        const int fd = open_read(dir, "in");
        ASSERT_GE(fd, 0);
        Faults faults;
        Faults::read_budget = static_cast<long>(budget);
        ReadAheadInput in(fd);
        ASSERT_TRUE(in.start());
        const Drained d = drain(in, 64 * 1024);
        EXPECT_TRUE(d.bytes == bytes.substr(0, budget)) << budget;
        EXPECT_EQ(d.last, -1);
        EXPECT_EQ(d.error, EIO);
        unsigned char c;
        EXPECT_EQ(in.read(&c, 1), -1);
        in.stop();
        close(fd);
    }
}

// Stopped midway, the input gives what it had and then its end; without start() it reads in
// place.
TEST(ReadAhead, StopAndUnstarted) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    TempDir dir;
    const std::string bytes = pattern(20 * kReadBlock);
    dir.write("in", bytes);
    {
        const int fd = open_read(dir, "in");
        ReadAheadInput in(fd);
        ASSERT_TRUE(in.start());
        unsigned char buf[1000];
        ASSERT_EQ(in.read(buf, sizeof buf), 1000);
        in.stop();
        const Drained d = drain(in, 64 * 1024);
        EXPECT_TRUE(bytes.compare(1000, d.bytes.size(), d.bytes) == 0);
        EXPECT_LE(d.bytes.size(), ReadAheadInput::kBlocks * kReadBlock);
        EXPECT_EQ(d.last, 0);
        close(fd);
    }
    {
        const int fd = open_read(dir, "in");
        ReadAheadInput in(fd);
        const Drained d = drain(in, 4096);
        EXPECT_TRUE(d.bytes == bytes);
        close(fd);
    }
}

TEST(WriteBehind, WritesTheBytesInOrderWhateverTheSizes) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    const std::size_t sizes[] = {
        1, 4096, kWriteBlock - 1, kWriteBlock, kWriteBlock + 1, 3 * kWriteBlock};
    for (std::size_t size : sizes) {
        TempDir dir;
        const int fd = open_write(dir, "out");
        ASSERT_GE(fd, 0);
        std::string expected;
        {
            WriteBehindOutput out(fd);
            ASSERT_TRUE(out.start());
            for (int i = 0; i < 11; i++) {
                const std::string piece = pattern(size + static_cast<std::size_t>(i));
                expected += piece;
                ASSERT_TRUE(
                    out.write(reinterpret_cast<const unsigned char*>(piece.data()), piece.size()));
            }
            EXPECT_TRUE(out.sync());
            EXPECT_FALSE(out.failure().failed);
        }
        close(fd);
        EXPECT_TRUE(dir.read("out") == expected) << size;
    }
}

// A write that fails behind the caller fails at the byte where writing in place fails, and
// the caller learns of it at a later write or at the latest at sync(), through the writer the
// commands use.
TEST(WriteBehind, FailureAtTheSameByteAsInPlace) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    const long budgets[] = {0, 1000, static_cast<long>(kWriteBlock),
                            static_cast<long>(6 * kWriteBlock + 17)};
    const std::string bytes = pattern(10 * kWriteBlock + 99);
    for (long budget : budgets) {
        for (bool behind : {false, true}) {
            TempDir dir;
            const int fd = open_write(dir, "out");
            ASSERT_GE(fd, 0);
            Faults faults;
            Faults::write_budget = budget;
            WriteBehindOutput out(fd);
            if (behind) {
                ASSERT_TRUE(out.start());
            }
            morvel::Writer w(out, kWriteBlock);
            for (std::size_t at = 0; at < bytes.size() && !w.failed(); at += 1000)
                w.put(bytes.data() + at, std::min<std::size_t>(1000, bytes.size() - at));
            EXPECT_FALSE(w.flush()) << budget;
            EXPECT_EQ(w.error(), ENOSPC);
            EXPECT_EQ(out.failure().failed, behind);
            out.stop();
            close(fd);
            EXPECT_TRUE(dir.read("out") == bytes.substr(0, static_cast<std::size_t>(budget)))
                << budget << (behind ? " behind" : " in place");
        }
    }
}
