// The virtual DOS's file and program functions over host files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/services.h"
#include "support/temp_dir.h"

using namespace pc;

namespace {

// i * 7 alone repeats every 256 bytes; adding i / 256 shifts each block, so data from a wrong
// block is noticed. Byte 0 is 0, byte 256 is 1 and byte 4096 is 16.
std::vector<uint8_t> counting_bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + i / 256);
    return bytes;
}

// Installs a machine before each test, which the tests that expect particular handle numbers rely
// on, and gives each its own scratch directory.
class DosTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config config;
        config.clock = ClockKind::virtual_time;
        install_machine(config);
    }
    // The host path keeps its forward slashes and the tail is joined with a backslash, so the
    // names passed to DOS mix both separators.
    std::string at(const std::string& dos_tail) const { return dir.path().string() + "\\" + dos_tail; }
    // Opens for reading and returns the handle. The check is non-fatal, so after a failed open the
    // returned value is the error code and the test carries on with it.
    uint16_t open_ok(const std::string& name) {
        DosResult r = dos_open_file(name.c_str(), 0);
        EXPECT_FALSE(r.carry) << name << " error " << r.ax;
        return r.ax;
    }

    fixture::TempDir dir;
};

struct OpenFailure {
    const char* label;
    const char* name;  // below the scratch directory, DOS style
    // The low three bits are the access mode and bits 4-6 the sharing mode, so 70h asks to read
    // with sharing mode 7.
    uint8_t access;
    uint16_t error;
};

// Joins the DOS fixture with the parameter interface, so that TEST_P bodies can use both at() and
// GetParam().
class DosOpenFailureTest : public DosTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(DosOpenFailureTest, RefusedWithItsErrorCode) {
    dir.write("present.txt", "data");
    // Created in lower case but opened as "SUB", so that case also needs the name lookup to ignore
    // case before it can report access denied.
    std::filesystem::create_directory(dir.file("sub"));
    const OpenFailure& c = GetParam();
    DosResult r = dos_open_file(at(c.name).c_str(), c.access);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, c.error);
}

// A missing last component is "file not found", while a missing directory, or a file standing
// where a directory should be, is "path not found". Opening for writing is refused even though the
// file exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosOpenFailureTest,
    ::testing::Values(OpenFailure{"missing_file", "missing.txt", 0x00, dos_error::file_not_found},
                      OpenFailure{"missing_directory", "nodir\\present.txt", 0x00, dos_error::path_not_found},
                      OpenFailure{"file_used_as_directory", "present.txt\\x", 0x00, dos_error::path_not_found},
                      OpenFailure{"directory", "SUB", 0x00, dos_error::access_denied},
                      OpenFailure{"write_access", "present.txt", 0x01, dos_error::access_denied},
                      OpenFailure{"read_write_access", "present.txt", 0x02, dos_error::access_denied},
                      OpenFailure{"undefined_access_code", "present.txt", 0x03, dos_error::invalid_access_code},
                      OpenFailure{"undefined_sharing_mode", "present.txt", 0x70, dos_error::invalid_access_code}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DosTest, UnreadableFileIsAccessDenied) {
    dir.write("locked.txt", "secret");
    ::chmod(dir.file("locked.txt").c_str(), 0);
    // Permission bits do not stop a privileged user such as root, so there the open would succeed
    // and the test has nothing to show.
    if (::access(dir.file("locked.txt").c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights to read any file";
    DosResult r = dos_open_file(at("locked.txt").c_str(), 0);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, dos_error::access_denied);
}

TEST_F(DosTest, ReadOnlyOpenWithSharingModeIsAllowed) {
    dir.write("present.txt", "data");
    // 40h is sharing mode 4 in bits 4-6 with access mode 0, read only.
    EXPECT_FALSE(dos_open_file(at("present.txt").c_str(), 0x40).carry);  // deny none
}

TEST_F(DosTest, NamesMatchExactlyFirstThenIgnoringCase) {
    std::filesystem::create_directory(dir.file("Flics"));
    // The two names differ only in case, so this test needs a host file system that tells them
    // apart; otherwise the second write would replace the first.
    dir.write("Flics/chunk.nfo", "lower");
    dir.write("Flics/Chunk.NFO", "mixed");
    // The names below are relative, so they resolve against the scratch directory.
    fixture::ScopedCurrentDirectory cwd(dir.path());

    struct Case {
        const char* name;
        const char* content;
    };
    // 'C' (43h) sorts before 'c' (63h), so CHUNK.NFO finds "Chunk.NFO". In the second case the
    // directory still matches only by ignoring case, while the file name matches exactly.
    for (Case c : {Case{"FLICS\\CHUNK.NFO", "mixed"},    // several differ by case: first in byte order
                   Case{"flics/chunk.nfo", "lower"}}) {  // an exact match wins
        DosResult r = dos_open_file(c.name, 0);
        ASSERT_FALSE(r.carry) << c.name;
        uint8_t buffer[16] = {};
        DosResult got = dos_read_file(r.ax, sizeof buffer, buffer);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got.ax), c.content) << c.name;
        dos_close_file(r.ax);
    }
}

TEST_F(DosTest, BadHandlesAreRefused) {
    dir.write("present.txt", "data");
    uint16_t closed = open_ok(at("present.txt"));
    EXPECT_FALSE(dos_close_file(closed).carry);
    uint8_t buffer[4];
    // 0 and 4 lie below the first file handle, 5; 19 is the last slot but was not opened; 20 is
    // the first number past the table. The closed handle checks that closing really frees its
    // slot.
    for (uint16_t handle : {uint16_t(0), uint16_t(4), closed, uint16_t(19), uint16_t(20), uint16_t(0xFFFF)}) {
        DosResult read = dos_read_file(handle, 4, buffer);
        DosSeekResult seek = dos_move_file_pointer(handle, 0, 0);
        DosResult close = dos_close_file(handle);
        EXPECT_TRUE(read.carry && seek.carry && close.carry) << handle;
        EXPECT_EQ(read.ax, dos_error::invalid_handle) << handle;
        EXPECT_EQ(seek.error, dos_error::invalid_handle) << handle;
        EXPECT_EQ(close.ax, dos_error::invalid_handle) << handle;
    }
}

TEST_F(DosTest, FifteenHandlesThenNoneUntilOneIsClosed) {
    dir.write("present.txt", "data");
    // Handles 5 to 19 make the fifteen; they are left open on purpose to fill the table.
    for (uint16_t expected = 5; expected < 20; ++expected) EXPECT_EQ(open_ok(at("present.txt")), expected);
    DosResult full = dos_open_file(at("present.txt").c_str(), 0);
    EXPECT_TRUE(full.carry);
    EXPECT_EQ(full.ax, dos_error::too_many_open_files);
    dos_close_file(9);
    EXPECT_EQ(open_ok(at("present.txt")), 9);  // the first free handle
}

TEST_F(DosTest, ReadsToTheEndThenZeroWithoutAHostRead) {
    std::vector<uint8_t> data = counting_bytes(5000);
    dir.write("anim.flc", data);
    uint16_t h = open_ok(at("anim.flc"));
    std::vector<uint8_t> buffer(4096);

    DosResult first = dos_read_file(h, 4096, buffer.data());
    EXPECT_EQ(first.ax, 4096);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), data.begin()));
    DosResult second = dos_read_file(h, 4096, buffer.data());
    // The second read gets the remaining 904 bytes: a short count is a normal result, not an
    // error.
    EXPECT_EQ(second.ax, 5000 - 4096);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + second.ax, data.begin() + 4096));

    // Counts reads made on the host file. Taken after the data has run out, it must not move
    // during the three reads at the end.
    uint64_t reads = machine().files.host_reads;
    for (int i = 0; i < 3; ++i) {
        DosResult at_end = dos_read_file(h, 4096, buffer.data());
        EXPECT_FALSE(at_end.carry);
        EXPECT_EQ(at_end.ax, 0);
    }
    EXPECT_EQ(machine().files.host_reads, reads);

    // A file that grows is read on from where the last read ended.
    std::ofstream(dir.file("anim.flc"), std::ios::app) << "more";
    // The temporary stream closes at the end of its statement, so "more" is in the file by now.
    // The end of file therefore cannot be remembered from earlier reads; it has to be found again
    // on each one.
    DosResult grown = dos_read_file(h, 4096, buffer.data());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), grown.ax), "more");
}

TEST_F(DosTest, MovesTheFilePointer) {
    std::vector<uint8_t> data = counting_bytes(1000);
    dir.write("anim.flc", data);
    uint16_t h = open_ok(at("anim.flc"));
    uint8_t byte = 0;

    struct Case {
        uint8_t method;
        int32_t offset;
        uint32_t position;
    };
    // Each case reads one byte after its move, so a move from the current
    // position starts one byte after the case before.
    for (Case c :
         {Case{0, 128, 128}, Case{1, 10, 139}, Case{1, -40, 100}, Case{2, -10, 990}, Case{2, 0, 1000}, Case{0, 0, 0}}) {
        DosSeekResult r = dos_move_file_pointer(h, c.method, c.offset);
        EXPECT_FALSE(r.carry);
        EXPECT_EQ(r.position, c.position) << int(c.method) << " " << c.offset;
        DosResult read = dos_read_file(h, 1, &byte);
        if (c.position < data.size()) {
            EXPECT_EQ(read.ax, 1);
            EXPECT_EQ(byte, data[c.position]);
        } else {
            // Position 1000 is the end of the file: the move succeeds and the read returns zero
            // bytes.
            EXPECT_EQ(read.ax, 0);
        }
    }

    // Before the start: no error, the pointer wraps, and nothing is read there.
    DosSeekResult before = dos_move_file_pointer(h, 0, -1);
    EXPECT_FALSE(before.carry);
    EXPECT_EQ(before.position, 0xFFFFFFFFu);
    EXPECT_EQ(dos_read_file(h, 1, &byte).ax, 0);

    // Methods stop at 2, so 3 is refused as an invalid function, not as a bad handle.
    DosSeekResult bad = dos_move_file_pointer(h, 3, 0);
    EXPECT_TRUE(bad.carry);
    EXPECT_EQ(bad.error, dos_error::invalid_function);
}

TEST_F(DosTest, DisplayStringWritesUpToTheDollar) {
    ::testing::internal::CaptureStdout();
    // The escape sequence must come out unchanged, and the dollar sign ends the string without
    // being printed.
    dos_display_string("\x1B[2J$not this");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\x1B[2J");
}

TEST_F(DosTest, TerminateEndsTheRunAndClosesFiles) {
    dir.write("present.txt", "data");
    open_ok(at("present.txt"));
    // Termination is an exception carrying the exit status, so reaching the line after the call
    // means that it returned.
    try {
        dos_terminate(3);
        FAIL() << "no exception";
    } catch (const ProgramTerminated& end) {
        EXPECT_EQ(end.status, 3);
    }
    // A descriptor of -1 marks a free slot. The machine is still there after termination, so its
    // whole table can be checked.
    for (const DosFiles::Open& open : machine().files.handles) EXPECT_EQ(open.fd, -1);
}

}  // namespace
