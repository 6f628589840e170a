// The virtual DOS's file and program functions, over both files doors: the
// host's own files (a scratch folder) and an in-memory file set. Each
// behaviour is checked on both, so the program gets the same answers from
// either; what only a host file system has (permissions, an absolute path
// from its root) is checked on the host's door alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/platform/posix_files.h"
#include "pc/dos/dos_paths.h"
#include "pc/machine.h"
#include "pc/platform/memory_files.h"
#include "pc/platform/stand_in_doors.h"
#include "pc/services.h"
#include "support/temp_dir.h"

using namespace pc;

namespace {

// The i * 7 part takes all 256 values within each block of 256 bytes, and i / 256 shifts each
// block by one against the block before. Data read from the wrong block therefore shows: byte 0 is
// 0, while byte 4096 is 28672 + 16, which is 16 in the low eight bits.
std::vector<uint8_t> counting_bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + i / 256);
    return bytes;
}

enum class Door { host, memory };

std::string door_name(const testing::TestParamInfo<Door>& info) {
    return info.param == Door::host ? "host_files" : "memory_files";
}

// The same files behind either door: `put` writes a file (a name with '/'
// makes its folders), `append` grows one.
class FileSet {
public:
    // Builds the host's door on the scratch folder for Door::host alone. With Door::memory host_
    // stays empty, and door() tells the two apart by that.
    explicit FileSet(Door door) : door_(door) {
        if (door == Door::host) host_.emplace(dir_.path().string());
    }
    // The cast gives both branches the common type HostFiles&; without it the two unlike classes
    // have none. The reference is to a member, so the FileSet has to outlive a machine that was
    // given this door.
    HostFiles& door() { return host_ ? static_cast<HostFiles&>(*host_) : memory_; }

    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        if (door_ == Door::memory) return memory_.put(name, bytes);
        // A host file can't be written into a folder that isn't there yet. For a plain name the
        // parent is the scratch folder itself, and the call changes nothing.
        std::filesystem::create_directories(dir_.file(name).parent_path());
        dir_.write(name, bytes);
    }
    void put(const std::string& name, const std::string& text) {
        put(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void append(const std::string& name, const std::string& text) {
        if (door_ == Door::host) {
            // The stream is a temporary, so it is closed at the end of this statement and the
            // added text has reached the file before the next DOS read.
            std::ofstream(dir_.file(name), std::ios::app) << text;
            return;
        }
        // The in-memory set is grown by putting the old bytes and the new ones back as one file
        // under the same name.
        std::vector<uint8_t> bytes = memory_.contents(name);
        bytes.insert(bytes.end(), text.begin(), text.end());
        memory_.put(name, bytes);
    }
    const fixture::TempDir& dir() const { return dir_; }

private:
    Door door_;
    // Declared before host_, so the folder exists when the door on it is made and is removed only
    // after that door is gone.
    fixture::TempDir dir_;
    std::optional<host::PosixFiles> host_;
    MemoryFiles memory_;
};

class DosTest : public ::testing::TestWithParam<Door> {
protected:
    DosTest() : files(GetParam()) {}
    // The FileSet was already built by the constructor from the test's parameter, so its door can
    // be handed over here. No host link and no trace are installed, and the program's output goes
    // to console, where a test can read it.
    void SetUp() override {
        Config config;
        config.clock = ClockKind::virtual_time;
        install_machine(config, nullptr, nullptr, Platform{&files.door(), nullptr, &console});
    }
    // The doors go with the test; no file of theirs may stay open.
    void TearDown() override { close_all_files(machine().files); }

    // Checks without stopping the test. After a failed open the value returned is the DOS error
    // code, not a handle, so the checks that follow may fail as well.
    uint16_t open_ok(const std::string& name) {
        DosResult r = dos_open_file(name.c_str(), 0);
        EXPECT_FALSE(r.carry) << name << " error " << r.ax;
        return r.ax;
    }
    // Each read moves the handle's pointer on, and a read at the end of the file gives 0 in ax,
    // which ends the loop. A text of 70 bytes comes as 64, then 6, then 0. The handle has to be
    // open.
    std::string read_all(uint16_t handle) {
        std::string text;
        uint8_t buffer[64];
        for (DosResult r; (r = dos_read_file(handle, sizeof buffer, buffer)).ax > 0;)
            text.append(reinterpret_cast<char*>(buffer), r.ax);
        return text;
    }

    FileSet files;
    CapturedConsole console;
};

INSTANTIATE_TEST_SUITE_P(Doors, DosTest, ::testing::Values(Door::host, Door::memory), door_name);

// ---- the lookup: one rule over either door ----

struct LookupCase {
    const char* label;
    const char* dos_name;
    const char* path;  // the door's path found; "" when not found
    // 0 when the name is found; path is then the name as it is spelled in the file set.
    uint16_t error;
};

// The folder every lookup case runs in: names that differ only by case,
// a folder, a file where a folder is looked for.
void put_lookup_tree(FileSet& files) {
    files.put("Flics/chunk.nfo", "lower");
    files.put("Flics/Chunk.NFO", "mixed");
    files.put("Flics/deep/ANIM.FLC", "anim");
    files.put("present.txt", "data");
    // This pair and the two chunk files need a host file system that keeps upper and lower case
    // apart; elsewhere the second put would overwrite the first.
    files.put("b", "lower b");
    files.put("B", "upper B");
}

// Each part of a name is matched by itself: an exact spelling first, else the first in byte order
// that differs only by case. In "flics/chunk.nfo" the folder is found by case and the file
// exactly; "FLICS\\CHUNK.NFO" has no exact file, and 'C' (43h) sorts before 'c' (63h), so
// Chunk.NFO is taken. A failing last part is file_not_found, a failing folder part path_not_found.
const LookupCase lookup_cases[] = {
    {"exact", "present.txt", "present.txt", 0},
    {"upper_case_finds_lower", "PRESENT.TXT", "present.txt", 0},
    {"several_by_case_first_in_byte_order", "FLICS\\CHUNK.NFO", "Flics/Chunk.NFO", 0},
    {"an_exact_match_wins", "flics/chunk.nfo", "Flics/chunk.nfo", 0},
    {"exact_among_case_twins", "b", "b", 0},
    {"slashes_and_backslashes_mixed", "flics/DEEP\\anim.flc", "Flics/deep/ANIM.FLC", 0},
    {"drive_letter_ignored", "c:FLICS\\DEEP\\ANIM.FLC", "Flics/deep/ANIM.FLC", 0},
    {"repeated_separators", "Flics\\\\deep//ANIM.FLC", "Flics/deep/ANIM.FLC", 0},
    {"missing_file", "missing.txt", "", dos_error::file_not_found},
    {"missing_folder", "nodir\\present.txt", "", dos_error::path_not_found},
    {"file_used_as_folder", "present.txt\\x", "", dos_error::path_not_found},
    {"empty_name", "", "", dos_error::file_not_found},
};

// The same names found through either door.
class DosLookup : public ::testing::TestWithParam<std::tuple<Door, LookupCase>> {};

// Calls the lookup directly, with no machine installed, so a failure here lies in the lookup or
// the door and not in the open service.
TEST_P(DosLookup, FindsTheSameFileThroughEitherDoor) {
    const auto& [door, c] = GetParam();
    FileSet files(door);
    put_lookup_tree(files);
    const HostPath found = resolve_dos_path(files.door(), c.dos_name);
    EXPECT_EQ(found.error, c.error);
    EXPECT_EQ(found.path, c.path);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosLookup,
                         ::testing::Combine(::testing::Values(Door::host, Door::memory),
                                            ::testing::ValuesIn(lookup_cases)),
                         [](const auto& info) {
                             // The labels repeat for both doors; the prefix keeps the test names
                             // unique, which GoogleTest requires.
                             return std::string(std::get<0>(info.param) == Door::host ? "host_" : "memory_") +
                                    std::get<1>(info.param).label;
                         });

// The contents tell the case twins apart: reading "mixed" proves that Chunk.NFO was opened and not
// its lower-case neighbour.
TEST_P(DosTest, OpensWhatTheLookupFinds) {
    put_lookup_tree(files);
    for (auto [name, content] : {std::pair{"FLICS\\CHUNK.NFO", "mixed"}, std::pair{"flics/chunk.nfo", "lower"},
                                 std::pair{"B", "upper B"}, std::pair{"c:\\Flics\\DEEP\\anim.flc", "anim"}}) {
        const std::string dos_name = name;
        if (GetParam() == Door::host && dos_name.rfind("c:\\", 0) == 0) continue;  // the host's root is not the folder
        const uint16_t h = open_ok(dos_name);
        EXPECT_EQ(read_all(h), content) << dos_name;
        dos_close_file(h);
    }
}

// A leading separator starts at the host's root, so a folder of the host
// is reached by its whole path.
TEST(DosHostFiles, ALeadingSeparatorStartsAtTheRoot) {
    fixture::TempDir dir;
    dir.write("present.txt", "data");
    // Rooted at "/" rather than at the scratch folder, so the path found can be compared with the
    // file's full host path. Only the last part of the DOS name differs in case from the file.
    host::PosixFiles elsewhere("/");
    std::string dos_name = dir.path().string() + "\\PRESENT.TXT";
    const HostPath found = resolve_dos_path(elsewhere, dos_name.c_str());
    EXPECT_EQ(found.error, 0);
    EXPECT_EQ(found.path, dir.file("present.txt").string());
}

// ---- open ----

struct OpenFailure {
    const char* label;
    const char* name;
    // The low three bits are the access code (0 read, 1 write, 2 both) and bits 4 to 6 the sharing
    // mode. 0x03 is thus an undefined access code, and 0x70 asks for plain reading with the
    // undefined mode 7.
    uint8_t access;
    uint16_t error;
};

// The parameter here is a pair and not a Door alone, so this can't build on DosTest; the test sets
// up and closes its own machine.
class DosOpenFailureTest : public ::testing::TestWithParam<std::tuple<Door, OpenFailure>> {};

TEST_P(DosOpenFailureTest, RefusedWithItsErrorCode) {
    const auto& [door, c] = GetParam();
    FileSet files(door);
    files.put("present.txt", "data");
    // Makes the folder "sub". The case "SUB" finds it by the lookup and is then refused for being
    // a folder, which is access_denied and not file_not_found.
    files.put("sub/inside.txt", "a folder with a file");
    Config config;
    config.clock = ClockKind::virtual_time;
    install_machine(config, nullptr, nullptr, Platform{&files.door()});
    DosResult r = dos_open_file(c.name, c.access);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, c.error);
    // Nothing is open when the checks hold. If an open did succeed, its file has to be closed
    // before the local FileSet goes.
    close_all_files(machine().files);
}

const OpenFailure open_failures[] = {
    {"missing_file", "missing.txt", 0x00, dos_error::file_not_found},
    {"missing_directory", "nodir\\present.txt", 0x00, dos_error::path_not_found},
    {"file_used_as_directory", "present.txt\\x", 0x00, dos_error::path_not_found},
    {"directory", "SUB", 0x00, dos_error::access_denied},
    {"current_directory", ".", 0x00, dos_error::access_denied},
    {"write_access", "present.txt", 0x01, dos_error::access_denied},
    {"read_write_access", "present.txt", 0x02, dos_error::access_denied},
    {"undefined_access_code", "present.txt", 0x03, dos_error::invalid_access_code},
    {"undefined_sharing_mode", "present.txt", 0x70, dos_error::invalid_access_code},
};

INSTANTIATE_TEST_SUITE_P(Cases, DosOpenFailureTest,
                         ::testing::Combine(::testing::Values(Door::host, Door::memory),
                                            ::testing::ValuesIn(open_failures)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Door::host ? "host_" : "memory_") +
                                    std::get<1>(info.param).label;
                         });

TEST(DosHostFiles, UnreadableFileIsAccessDenied) {
    fixture::TempDir dir;
    dir.write("locked.txt", "secret");
    ::chmod(dir.file("locked.txt").c_str(), 0);
    // A user such as root can read a file whatever its mode bits say, so the refusal can't be
    // provoked there and the test is skipped.
    if (::access(dir.file("locked.txt").c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights to read any file";
    host::PosixFiles files(dir.path().string());
    Config config;
    config.clock = ClockKind::virtual_time;
    install_machine(config, nullptr, nullptr, Platform{&files});
    DosResult r = dos_open_file("locked.txt", 0);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, dos_error::access_denied);
}

TEST_P(DosTest, ReadOnlyOpenWithSharingModeIsAllowed) {
    files.put("present.txt", "data");
    DosResult r = dos_open_file("present.txt", 0x40);  // deny none
    EXPECT_FALSE(r.carry);
}

TEST_P(DosTest, BadHandlesAreRefused) {
    files.put("present.txt", "data");
    uint16_t closed = open_ok("present.txt");
    EXPECT_FALSE(dos_close_file(closed).carry);
    uint8_t buffer[4];
    // Handles 0 and 4 lie below the first file handle, 5, which is the one opened and closed
    // above. 19 is the last file handle, never opened here, 20 the first beyond the table and
    // 0xFFFF the largest value a program can pass.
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

TEST_P(DosTest, FifteenHandlesThenNoneUntilOneIsClosed) {
    files.put("present.txt", "data");
    // Handles 5 to 19 make fifteen, even for the same file: each open takes a handle of its own.
    for (uint16_t expected = 5; expected < 20; ++expected) EXPECT_EQ(open_ok("present.txt"), expected);
    DosResult full = dos_open_file("present.txt", 0);
    EXPECT_TRUE(full.carry);
    EXPECT_EQ(full.ax, dos_error::too_many_open_files);
    // Frees a handle in the middle of the full table, so the next open shows that the freed number
    // is reused.
    dos_close_file(9);
    EXPECT_EQ(open_ok("present.txt"), 9);  // the first free handle
}

// ---- read and seek ----

TEST_P(DosTest, ReadsToTheEndThenZeroWithoutAHostRead) {
    std::vector<uint8_t> data = counting_bytes(5000);
    files.put("anim.flc", data);
    uint16_t h = open_ok("anim.flc");
    std::vector<uint8_t> buffer(4096);

    DosResult first = dos_read_file(h, 4096, buffer.data());
    EXPECT_EQ(first.ax, 4096);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), data.begin()));
    DosResult second = dos_read_file(h, 4096, buffer.data());
    // The file ends inside this request, so the read is short but no error: 904 bytes.
    EXPECT_EQ(second.ax, 5000 - 4096);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + second.ax, data.begin() + 4096));

    uint64_t reads = machine().files.host_reads;
    for (int i = 0; i < 3; ++i) {
        DosResult at_end = dos_read_file(h, 4096, buffer.data());
        EXPECT_FALSE(at_end.carry);
        EXPECT_EQ(at_end.ax, 0);
    }
    // The three reads at the end were answered without asking the door for bytes. That end is not
    // remembered for good: the append below makes the next read return data again.
    EXPECT_EQ(machine().files.host_reads, reads);

    // A file that grows is read on from where the last read ended.
    files.append("anim.flc", "more");
    DosResult grown = dos_read_file(h, 4096, buffer.data());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), grown.ax), "more");
}

TEST_P(DosTest, MovesTheFilePointer) {
    std::vector<uint8_t> data = counting_bytes(1000);
    files.put("anim.flc", data);
    uint16_t h = open_ok("anim.flc");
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
        // Method 0 counts from the start, 1 from the current position, 2 from the end. The read at
        // 128 leaves the pointer at 129, so +10 gives 139; the read there leaves 140, and -40
        // gives 100. From the end, 1000 - 10 is 990.
        DosSeekResult r = dos_move_file_pointer(h, c.method, c.offset);
        EXPECT_FALSE(r.carry);
        EXPECT_EQ(r.position, c.position) << int(c.method) << " " << c.offset;
        DosResult read = dos_read_file(h, 1, &byte);
        // Position 1000 equals the size and is already the end, so the read there returns 0 bytes
        // without an error.
        if (c.position < data.size()) {
            EXPECT_EQ(read.ax, 1);
            EXPECT_EQ(byte, data[c.position]);
        } else {
            EXPECT_EQ(read.ax, 0);
        }
    }

    // Before the start: no error, the pointer wraps, and nothing is read there.
    DosSeekResult before = dos_move_file_pointer(h, 0, -1);
    EXPECT_FALSE(before.carry);
    // The 32-bit pointer takes -1 as FFFFFFFFh, far beyond the 1000 bytes, so the read that
    // follows gets nothing.
    EXPECT_EQ(before.position, 0xFFFFFFFFu);
    EXPECT_EQ(dos_read_file(h, 1, &byte).ax, 0);

    DosSeekResult bad = dos_move_file_pointer(h, 3, 0);
    EXPECT_TRUE(bad.carry);
    EXPECT_EQ(bad.error, dos_error::invalid_function);
}

// A door whose reads fail after the first: the failure is a DOS error,
// never bytes, whatever the buffer held.
class FailingReads final : public HostFiles {
public:
    // Keeps a reference only; the file set must outlive this door. Everything but read_at is
    // passed on to it.
    explicit FailingReads(MemoryFiles& files) : files_(files) {}
    EntryKind entry_kind(const std::string& path) const override { return files_.entry_kind(path); }
    std::vector<std::string> entry_names(const std::string& path) const override { return files_.entry_names(path); }
    HostOpen open(const std::string& path) override { return files_.open(path); }
    HostRead read_at(HostFileId file, uint64_t offset, uint8_t* buffer, size_t count) override {
        // The first read gives at most 10 bytes, fewer than the test asks for, so the DOS read has
        // to come back for the rest and meets the failure. The count runs over the whole door, not
        // per file.
        if (reads_++ == 0) return files_.read_at(file, offset, buffer, count < 10 ? count : 10);
        return HostRead{0, HostFileError::read_failed};
    }
    HostSize size(HostFileId file) override { return files_.size(file); }
    void close(HostFileId file) override { files_.close(file); }

private:
    MemoryFiles& files_;
    int reads_ = 0;
};

TEST(DosReadFailure, IsAccessDeniedNeverData) {
    MemoryFiles set;
    set.put("ANIM.FLC", counting_bytes(100));
    FailingReads door(set);
    Config config;
    config.clock = ClockKind::virtual_time;
    install_machine(config, nullptr, nullptr, Platform{&door});
    const DosResult opened = dos_open_file("ANIM.FLC", 0);
    ASSERT_FALSE(opened.carry);
    uint8_t buffer[50] = {};
    const DosResult r = dos_read_file(opened.ax, sizeof buffer, buffer);
    // Ten of the 50 bytes had arrived by then, yet the call as a whole reports the error and no
    // partial count.
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, dos_error::access_denied);
    EXPECT_EQ(machine().files.host_reads, 2u) << "a short read is read on; the failure ends it";
    close_all_files(machine().files);
}

// ---- standard output and the end of the program ----

TEST_P(DosTest, DisplayStringWritesUpToTheDollar) {
    dos_display_string("\x1B[2J$not this");
    EXPECT_EQ(console.bytes(), "\x1B[2J");
}

TEST_P(DosTest, TerminateEndsTheRunAndClosesFiles) {
    files.put("present.txt", "data");
    open_ok("present.txt");
    try {
        dos_terminate(3);
        // Reached only if dos_terminate returns; it must leave by the exception, which carries the
        // exit status.
        FAIL() << "no exception";
    } catch (const ProgramTerminated& end) {
        EXPECT_EQ(end.status, 3);
    }
    // The machine outlives the exception, so its handle table can still be looked at.
    for (const DosFiles::Open& open : machine().files.handles) EXPECT_FALSE(open.in_use());
}

}  // namespace
