// How the host's own readers take the animation (--info's walk, the hash
// list's header): opened as playback opens it, so that a device or a pipe
// is refused at once instead of read for ever or waited on, and read a
// window at a time, so that the length of a file costs no memory; and the
// walk sees the same bytes whatever the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "flic/flic_format.h"
#include "host/info/file_bytes.h"
#include "host/info/flic_survey.h"
#include "host/info/info_json.h"
#include "pc/platform/memory_files.h"
#include "support/child_process.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "support/test_name.h"
#include "tools/flic_encoders.h"

namespace {

using flicw::Bytes;
using namespace std::chrono_literals;

// Far above what each run takes (milliseconds): only a run that blocks or
// reads without end comes near it.
constexpr auto run_limit = 60s;

void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, uint16_t(v));
    put16(b, at + 2, uint16_t(v >> 16));
}

// The start of a file of `length` bytes: an FLC header of one 320x200
// frame, and that frame spanning the rest of the file with one sub-chunk
// (a postage stamp, which no decoder reads) as long as the frame allows.
// The rest of the file is zeros.
Bytes spanning_frame_start(uint64_t length) {
    Bytes b(flic_header_size + frame_header_size + chunk_header_size, 0);
    put32(b, header_offset::file_size, uint32_t(length));
    put16(b, header_offset::magic, flc_magic);
    put16(b, header_offset::frames, 1);
    put16(b, header_offset::width, 320);
    put16(b, header_offset::height, 200);
    put16(b, header_offset::depth, 8);
    put32(b, header_offset::speed, 70);
    const uint32_t frame_size = uint32_t(length - flic_header_size);
    put32(b, flic_header_size, frame_size);
    put16(b, flic_header_size + 4, frame_type);
    put16(b, flic_header_size + 6, 1);
    put32(b, flic_header_size + frame_header_size, frame_size - frame_header_size);
    put16(b, flic_header_size + frame_header_size + 4, PSTAMP);
    return b;
}

// ---- the window ----

// A files door of one file of any length whose bytes are made as they are
// read; it keeps what the reader asked of it.
class MadeFile final : public pc::HostFiles {
public:
    MadeFile(Bytes start, uint64_t length) : start_(std::move(start)), length_(length) {}

    uint64_t bytes_read = 0;
    size_t largest_read = 0;

    pc::EntryKind entry_kind(const std::string&) const override { return pc::EntryKind::other; }
    std::vector<std::string> entry_names(const std::string&) const override { return {}; }
    pc::HostOpen open(const std::string&) override { return {1, pc::HostFileError::none}; }
    pc::HostRead read_at(pc::HostFileId, uint64_t offset, uint8_t* buffer, size_t count) override {
        if (offset >= length_) return {0, pc::HostFileError::none};
        count = size_t(std::min<uint64_t>(count, length_ - offset));
        for (size_t i = 0; i < count; ++i) buffer[i] = offset + i < start_.size() ? start_[offset + i] : 0;
        bytes_read += count;
        largest_read = std::max(largest_read, count);
        return {count, pc::HostFileError::none};
    }
    pc::HostSize size(pc::HostFileId) override { return {length_, pc::HostFileError::none}; }
    void close(pc::HostFileId) override {}

private:
    Bytes start_;
    uint64_t length_;
};

TEST(InspectorReading, AFrameSpanningFourGibibytesCostsAWindowOrTwo) {
    const uint64_t length = uint64_t(1) << 32;
    MadeFile file(spanning_frame_start(length), length);
    std::string error;
    const std::optional<host::FlicReport> report = host::inspect_flic_file(file, "ANIM.FLC", error);
    ASSERT_TRUE(report) << error;
    ASSERT_EQ(report->frames.size(), 1u);
    EXPECT_EQ(report->frames[0].size, length - flic_header_size);
    EXPECT_EQ(report->header.file_bytes, length);
    EXPECT_LE(file.largest_read, host::FileBytes::default_window);
    EXPECT_LE(file.bytes_read, 2 * host::FileBytes::default_window);
}

// A BYTE_RUN chunk over zeros reads on to the end of the data (a count of
// 0 moves no pixel), so the walk reads the whole file: each byte once, a
// window at a time.
TEST(InspectorReading, AWalkThroughTheWholeFileReadsEachByteOnce) {
    const uint64_t length = 3 * host::FileBytes::default_window + 1234;
    Bytes start = spanning_frame_start(length);
    put16(start, flic_header_size + frame_header_size + 4, BYTE_RUN);
    MadeFile file(start, length);
    std::string error;
    const std::optional<host::FlicReport> report = host::inspect_flic_file(file, "ANIM.FLC", error);
    ASSERT_TRUE(report) << error;
    EXPECT_EQ(report->end_offset, length);
    EXPECT_LE(file.largest_read, host::FileBytes::default_window);
    EXPECT_EQ(file.bytes_read, length);
}

// A door whose file is shorter than it said, as a file cut short while it
// is read: the bytes that are not there are not made up.
class ShrunkFile final : public pc::HostFiles {
public:
    pc::EntryKind entry_kind(const std::string&) const override { return pc::EntryKind::other; }
    std::vector<std::string> entry_names(const std::string&) const override { return {}; }
    pc::HostOpen open(const std::string&) override { return {1, pc::HostFileError::none}; }
    pc::HostRead read_at(pc::HostFileId, uint64_t, uint8_t*, size_t) override { return {0, failure}; }
    pc::HostSize size(pc::HostFileId) override { return {1000, pc::HostFileError::none}; }
    void close(pc::HostFileId) override {}
    pc::HostFileError failure = pc::HostFileError::none;
};

TEST(InspectorReading, AReadThatFindsNoDataIsAnErrorNotADescription) {
    for (pc::HostFileError failure : {pc::HostFileError::none, pc::HostFileError::read_failed}) {
        ShrunkFile file;
        file.failure = failure;
        std::string error;
        EXPECT_FALSE(host::inspect_flic_file(file, "ANIM.FLC", error));
        EXPECT_FALSE(error.empty());
    }
}

// Where the windows fall changes nothing the walk sees: with windows of one
// byte, of a few bytes that no chunk lines up with, and of the default size,
// the report is the same, byte for byte.
std::string report_through_window(const Bytes& bytes, size_t window) {
    pc::MemoryFiles files;
    files.put("ANIM.FLC", bytes);
    host::FileBytes file(files, "ANIM.FLC", window);
    return host::info_json(host::inspect_flic(file), "ANIM.FLC");
}

class WindowedWalk : public testing::TestWithParam<std::string> {};

TEST_P(WindowedWalk, ReportsAsFromTheWholeFile) {
    FLICPLAY_NEED_SAMPLES();
    const Bytes bytes = fixture::read_file(GetParam());
    const std::string whole = report_through_window(bytes, bytes.size() + 1);
    for (size_t window : {size_t(1), size_t(7), size_t(4096), host::FileBytes::default_window})
        EXPECT_EQ(report_through_window(bytes, window), whole) << "window " << window;
}

INSTANTIATE_TEST_SUITE_P(Shared, WindowedWalk, testing::ValuesIn(fixture::sample_files_under("")),
                         [](const auto& info) { return fixture::sample_test_name(info.param); });

// ---- the commands ----

struct Finished {
    bool ended = false;
    int status = -1;
    std::string out, err;
};

Finished run_flicplay(const std::filesystem::path& dir, std::vector<std::string> args) {
    fixture::ChildSetup setup;
    setup.args = std::move(args);
    setup.dir = dir;
    fixture::Child child(setup);
    Finished f;
    f.ended = child.wait(run_limit);
    if (f.ended) {
        f.status = child.exit_status();
        f.out = child.out();
        f.err = child.err();
    }
    return f;
}

struct Unreadable {
    const char* name;
    std::string path;  // made in the test's folder when it is "fifo"
};

void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }

class InfoOnNoFile : public testing::TestWithParam<Unreadable> {};

// /dev/zero never ends and a pipe without a writer never begins: both are
// refused at once, as the program's DOS refuses them.
TEST_P(InfoOnNoFile, IsRefusedAtOnce) {
    fixture::TempDir dir;
    const std::string path = GetParam().path == "fifo" ? dir.file("fifo").string() : GetParam().path;
    if (GetParam().path == "fifo") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    const Finished run = run_flicplay(dir.path(), {"--info", path});
    ASSERT_TRUE(run.ended) << "still running after " << run_limit.count() << " s";
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot read " + path + ": it is not a regular file"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Table, InfoOnNoFile,
                         testing::Values(Unreadable{"dev_zero", "/dev/zero"}, Unreadable{"fifo", "fifo"},
                                         Unreadable{"folder", "."}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of 4 GiB, sparse, holding a header and one frame that spans it:
// described from the windows the walk reads, not from a copy of the whole
// file in memory (which took 16.8 GB and ended in bad_alloc).
TEST(InfoCommand, DescribesAFourGibibyteFileFromTheWindowsItWalks) {
    fixture::TempDir dir;
    const uint64_t length = uint64_t(1) << 32;
    dir.write("huge.flc", spanning_frame_start(length));
    std::error_code ec;
    std::filesystem::resize_file(dir.file("huge.flc"), length, ec);
    if (ec) GTEST_SKIP() << "cannot make a sparse file of 4 GiB here: " << ec.message();
    const Finished run = run_flicplay(dir.path(), {"--info", "--json", "huge.flc"});
    ASSERT_TRUE(run.ended) << "still running after " << run_limit.count() << " s";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"file_bytes\": 4294967296"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"size\": 4294967168"), std::string::npos) << run.out;
}

// The hash list's header comes from the animation's header; a pipe given
// as the animation is refused as playback refuses it, not waited on.
TEST(HashList, APipeAsTheAnimationIsNotWaitedOn) {
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    ASSERT_EQ(::mkfifo(dir.file("ANIM.FLC").c_str(), 0600), 0);
    const Finished run =
        run_flicplay(dir.path(), {"--display=none", "--clock=virtual", "--hash=list.md5", "ANIM.FLC", "1"});
    ASSERT_TRUE(run.ended) << "still running after " << run_limit.count() << " s";
    EXPECT_EQ(run.status, 0) << run.err;
    const Bytes list = fixture::read_file(dir.file("list.md5").string());
    EXPECT_NE(std::string(list.begin(), list.end()).find("#dimensions 0: 320x200"), std::string::npos);
}

}  // namespace
