// The host's files read ahead behind the DOS reads: every read must give
// exactly the bytes and the count that a read of the file itself gives,
// wherever it falls against the read-ahead block (inside, across its end,
// behind it, past the end of the file), and a file that grows while open
// must be seen to grow.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/platform/posix_files.h"
#include "support/temp_dir.h"

namespace {

constexpr size_t block = host::PosixFiles::read_ahead_size;

std::vector<uint8_t> content(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 131 + (i >> 9));
    return bytes;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes, bool append = false) {
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Read {
    uint64_t offset;
    size_t count;
};

struct ReadAheadCase {
    const char* name;
    size_t file_size;
    std::vector<Read> reads;
};

class ReadAhead : public testing::TestWithParam<ReadAheadCase> {};

TEST_P(ReadAhead, EveryReadGivesTheFilesOwnBytesAndCount) {
    const ReadAheadCase& c = GetParam();
    fixture::TempDir dir;
    const std::vector<uint8_t> bytes = content(c.file_size);
    write_file(dir.file("anim.flc").string(), bytes);
    host::PosixFiles files(dir.path().string());
    const pc::HostOpen opened = files.open("anim.flc");
    ASSERT_GE(opened.file, 0);
    for (const Read& r : c.reads) {
        std::vector<uint8_t> got(r.count, 0xEE);
        const pc::HostRead result = files.read_at(opened.file, r.offset, got.data(), r.count);
        ASSERT_EQ(result.error, pc::HostFileError::none);
        const size_t expected = r.offset >= bytes.size() ? 0 : std::min<size_t>(r.count, bytes.size() - r.offset);
        ASSERT_EQ(result.count, expected) << "read of " << r.count << " at " << r.offset;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + long(expected), bytes.begin() + long(r.offset)))
            << "read of " << r.count << " at " << r.offset;
    }
    files.close(opened.file);
}

std::vector<Read> sequential(size_t size, size_t count) {
    std::vector<Read> reads;
    for (uint64_t at = 0; at < size + count; at += count) reads.push_back({at, count});
    return reads;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ReadAhead,
    testing::Values(
        ReadAheadCase{"the_program_s_4096_byte_reads", 3 * block + 1000, sequential(3 * block + 1000, 4096)},
        ReadAheadCase{"reads_of_odd_sizes_across_block_ends", 2 * block + 77, sequential(2 * block + 77, 3001)},
        ReadAheadCase{"seeks_back_and_forth",
                      2 * block,
                      {{block - 10, 20}, {0, 128}, {block + 5, 4096}, {5, 4096}, {2 * block - 4096, 4096}, {128, 1}}},
        ReadAheadCase{"past_the_end_and_back", 5000, {{4096, 4096}, {8192, 4096}, {100000, 4096}, {0, 4096}}},
        ReadAheadCase{"a_read_larger_than_the_block", block + 9000, {{10, 4096}, {0, block + 8000}, {20, 4096}}},
        ReadAheadCase{"an_empty_file", 0, {{0, 4096}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file still being written: the bytes that came after a read of its end
// are there at the next read.
TEST(ReadAheadOfAGrowingFile, SeesTheBytesAddedAfterARead) {
    fixture::TempDir dir;
    const std::vector<uint8_t> first = content(6000);
    write_file(dir.file("grow.flc").string(), first);
    host::PosixFiles files(dir.path().string());
    const pc::HostOpen opened = files.open("grow.flc");
    ASSERT_GE(opened.file, 0);
    std::vector<uint8_t> got(4096);
    EXPECT_EQ(files.read_at(opened.file, 4096, got.data(), 4096).count, 6000u - 4096u);
    write_file(dir.file("grow.flc").string(), std::vector<uint8_t>(3000, 0x5A), true);
    const pc::HostRead again = files.read_at(opened.file, 4096, got.data(), 4096);
    ASSERT_EQ(again.count, 4096u);
    EXPECT_EQ(got[6000 - 4096], 0x5A);
    EXPECT_EQ(got[0], first[4096]);
    files.close(opened.file);
}

}  // namespace
