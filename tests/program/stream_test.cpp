// The input stream over the real DOS file services of the virtual PC:
// loads, the end of the data, skips by loading, rewind.
#include <gtest/gtest.h>

#include <ostream>
#include <optional>

#include "flic/flic_stream.h"
#include "pc/host_link.h"
#include "pc/machine.h"
#include "support/run_fixture.h"
#include "pc/platform/memory_files.h"
#include "video/video_state.h"

namespace {

// The size of one full load into InternalBuffer. The read counts and bytes_left values expected
// below are all worked out from it.
constexpr uint32_t load = 4096;

// Byte at file offset i: differs between offsets one load apart.
uint8_t file_byte(uint32_t i) { return uint8_t(i * 31u + (i >> 12) * 7u + 1u); }

// Counts DOS reads and seeks as they are requested, before they are carried out, so a read that
// returns nothing or fails is counted too.
class CountingHost : public pc::HostLink {
public:
    void before_service(pc::Machine&, pc::Service s) override {
        if (s == pc::Service::dos_read) ++reads;
        if (s == pc::Service::dos_seek) ++seeks;
    }
    int reads = 0;
    int seeks = 0;
};

// Puts a generated file in memory and opens it through the virtual DOS. The machine is given
// pointers to files and host, which are therefore members and live as long as the test.
class Stream : public ::testing::Test {
protected:
    // A file of `length` bytes, opened, its header read.
    void open_file(uint32_t length) {
        flicw::Bytes bytes(length);
        for (uint32_t i = 0; i < length; ++i) bytes[i] = file_byte(i);
        files.put("S.FLC", bytes);
        opened = true;
        reset_video_state();
        reset_flic_stream();
        // The machine has to be installed before open_stream, which goes through its DOS services,
        // and the buffer attached before read_header, which fills it.
        pc::install_machine(fixture::virtual_clock_config(), &host, nullptr, pc::Platform{&files});
        attach_stream_buffer(InternalBuffer, internal_buffer_size);
        ASSERT_TRUE(open_stream("S.FLC"));
        ASSERT_TRUE(read_header());
        // The header read is not counted, so in the tests reads starts from zero at offset 128.
        host.reads = 0;
    }
    void TearDown() override {
        if (opened) close_stream();
    }
    // Fetches `count` bytes and checks them against the file from `offset`.
    void fetch_and_check(uint32_t offset, uint32_t count) {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(fetch_byte(), file_byte(offset + i)) << "offset " << offset + i;
    }

    pc::MemoryFiles files;
    bool opened = false;
    CountingHost host;
};

// The header does not count as stream data: bytes_left is 0 after it, so the first fetch must
// load. That load brings 200 - 128 = 72 bytes, and 71 are left after the fetch.
TEST_F(Stream, HeaderGoesToTheBufferStartAndLeavesItEmpty) {
    open_file(200);
    for (uint32_t i = 0; i < 128; ++i) ASSERT_EQ(InternalBuffer[i], file_byte(i));
    EXPECT_EQ(FlicStream.bytes_left, 0);
    EXPECT_EQ(fetch_byte(), file_byte(128)) << "the first fetch loads from offset 128";
    EXPECT_EQ(host.reads, 1);
    EXPECT_EQ(FlicStream.bytes_left, 200 - 128 - 1);
}

// read_header still succeeds on a file shorter than the header, as open_file asserts. Only a
// failed read makes it return false, as ReadErrorCountsAsTheEndOfTheData shows.
TEST_F(Stream, ShortFileLeavesTheMissingHeaderBytesAsTheBufferHeldThem) {
    open_file(50);
    EXPECT_EQ(InternalBuffer[49], file_byte(49));
    for (uint32_t i = 50; i < 128; ++i) ASSERT_EQ(InternalBuffer[i], 0) << i;
    EXPECT_EQ(fetch_byte(), end_of_data);
}

// The last load is full, so nothing yet tells that the file is over; only the next read, which
// returns no bytes, does. A word is two byte fetches and so costs two more of these reads.
TEST_F(Stream, DataEndingAtALoadBoundaryCostsOneEmptyReadPerFetch) {
    open_file(128 + load);
    fetch_and_check(128, load);
    FlicStream.chunk_left = 77;
    EXPECT_EQ(host.reads, 1);
    EXPECT_EQ(fetch_byte(), end_of_data);
    EXPECT_EQ(host.reads, 2);
    EXPECT_EQ(FlicStream.bytes_left, 0);
    EXPECT_EQ(FlicStream.chunk_left, 77) << "nothing was consumed";
    EXPECT_TRUE(FlicStream.data_ended);
    EXPECT_EQ(fetch_word(), 0xFFFF);
    EXPECT_EQ(host.reads, 4) << "every fetch tries the file again";
}

TEST_F(Stream, WordStraddlingTwoLoadsIsPutTogether) {
    open_file(128 + 2 * load);
    // Loads 4096 bytes and leaves one, so the low byte comes from the first load and the high byte
    // from the second. chunk_left is set afterwards because the skip lowers it as well.
    skip_bytes(load - 1);
    FlicStream.chunk_left = 10;
    EXPECT_EQ(fetch_word(), uint16_t(file_byte(128 + load - 1) | (file_byte(128 + load) << 8)));
    EXPECT_EQ(host.reads, 2);
    EXPECT_EQ(FlicStream.chunk_left, 8);
}

// One data byte follows the header. It becomes the low byte, and the failed fetch fills the high
// one.
TEST_F(Stream, WordCutByTheEndOfTheFileGetsFFhAsItsHighByte) {
    open_file(129);
    EXPECT_EQ(fetch_word(), uint16_t(file_byte(128) | 0xFF00));
}

TEST_F(Stream, ReadErrorCountsAsTheEndOfTheData) {
    open_file(1000);
    const uint16_t real = FlicStream.file;
    FlicStream.file = 0xFF;  // no such handle: DOS sets carry
    EXPECT_EQ(refill_buffer(), 0);
    EXPECT_EQ(FlicStream.bytes_left, 0);
    EXPECT_TRUE(FlicStream.data_ended);
    EXPECT_EQ(fetch_byte(), end_of_data);
    EXPECT_FALSE(read_header());
    // TearDown closes the stream, so the valid handle has to be back by then.
    FlicStream.file = real;
}

// The skip goes into the second load, so the buffer no longer holds the start of the data.
// Rewinding seeks once and empties the buffer, which makes the next fetch read again.
TEST_F(Stream, RewindStartsAgainAtOffset128) {
    open_file(128 + 3 * load);
    skip_bytes(load + 300);
    fetch_and_check(128 + load + 300, 5);
    rewind_stream();
    EXPECT_EQ(host.seeks, 1);
    EXPECT_EQ(FlicStream.bytes_left, 0);
    EXPECT_EQ(FlicStream.read_pos, InternalBuffer);
    fetch_and_check(128, 3);
}

// Only 12 bytes follow the header, so a skip of 100 runs out of data. The rewind must clear
// data_ended as well as move the file position.
TEST_F(Stream, RewindAfterTheEndOfTheDataReadsAgain) {
    open_file(140);
    skip_bytes(100);
    EXPECT_TRUE(FlicStream.data_ended);
    rewind_stream();
    EXPECT_FALSE(FlicStream.data_ended);
    fetch_and_check(128, 12);
}

// ---- skips ----

struct SkipCase {
    const char* name;
    uint32_t file_length;
    uint32_t fetched_first;  // bytes fetched before the skip (the first loads the buffer)
    uint32_t n;
    int loads;            // reads the skip makes
    uint16_t bytes_left;  // after the skip
    bool ends_data;
};
// Lets GoogleTest print the case's name in its messages instead of the raw bytes of the struct.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

// Long enough that no case using it reaches the end: the furthest goes 12298 bytes past the
// header, of 20480.
constexpr uint32_t big = 128 + 5 * load;

// Worked case: after one fetch 4095 bytes are left. Skipping 4095 + 2 * 4096 + 10 uses them up,
// passes over two full loads and takes 10 bytes of a third, which leaves 4086. A skip that ends
// exactly on a load boundary does not read ahead, so bytes_left is then 0.
const SkipCase skip_cases[] = {
    {"zero", big, 1, 0, 0, load - 1, false},
    {"inside_the_load", big, 1, 100, 0, load - 101, false},
    {"exactly_bytes_left_reads_nothing", big, 1, load - 1, 0, 0, false},
    {"bytes_left_plus_one", big, 1, load, 1, load - 1, false},
    {"bytes_left_plus_two_loads_plus_10", big, 1, (load - 1) + 2 * load + 10, 3, load - 10, false},
    {"from_an_empty_buffer", big, 0, 2 * load, 2, 0, false},
    {"past_the_end_stops_there", 128 + 500, 1, 100000, 1, 0, true},
    {"at_the_end", 128 + 20, 20, 1000, 1, 0, true},
};

// Stream already derives from testing::Test, so the parameter comes in through WithParamInterface
// and not TestWithParam, which would bring in a second Test base.
class Skip : public Stream, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(Skip, LoadsItCrossesAndChunkLeft) {
    const SkipCase& c = GetParam();
    open_file(c.file_length);
    fetch_and_check(128, c.fetched_first);
    const int reads_before = host.reads;
    // Set after the fetches, which lower it too. Being small, it also shows that the count may go
    // below zero: a skip of 100 leaves -95.
    FlicStream.chunk_left = 5;
    skip_bytes(c.n);

    EXPECT_EQ(host.reads - reads_before, c.loads);
    EXPECT_EQ(FlicStream.bytes_left, c.bytes_left);
    // The full n is taken off even when the data ends first: 5 - 100000 = -99995. The 64-bit
    // subtraction keeps the unsigned n from wrapping.
    EXPECT_EQ(FlicStream.chunk_left, int32_t(5 - int64_t(c.n))) << "lowered by the n asked for";
    EXPECT_EQ(FlicStream.data_ended, c.ends_data);
    if (!c.ends_data) {
        const uint32_t next = 128 + c.fetched_first + c.n;
        // With bytes left, the position follows from a full load: 3995 left means 101 bytes in.
        // When the buffer is empty the pointer is not checked, since the next fetch loads anew.
        if (c.bytes_left) {
            EXPECT_EQ(FlicStream.read_pos, InternalBuffer + (load - c.bytes_left));
        }
        EXPECT_EQ(fetch_byte(), file_byte(next));
    } else {
        EXPECT_EQ(fetch_byte(), end_of_data);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Skip, ::testing::ValuesIn(skip_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
