// The marker file of --marker: one file in memory over the files door,
// found by the DOS lookup in any case, hiding a real one of that name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry.h"
#include "host/platform/file_overlay.h"
#include "pc/dos/dos_paths.h"
#include "pc/platform/memory_files.h"
#include "support/run_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// What DOS reads for `dos_name` through `files`, or "(error N)".
std::string read_as_dos(pc::HostFiles& files, const std::string& dos_name) {
    const pc::HostPath found = pc::resolve_dos_path(files, dos_name.c_str());
    if (found.error) return "(error " + std::to_string(found.error) + ")";
    const pc::HostOpen opened = files.open(found.path);
    if (opened.error != pc::HostFileError::none) return "(not opened)";
    std::string text;
    uint8_t buffer[3];
    for (;;) {
        const pc::HostRead read = files.read_at(opened.file, text.size(), buffer, sizeof buffer);
        if (read.count == 0) break;
        text.append(reinterpret_cast<const char*>(buffer), read.count);
    }
    EXPECT_EQ(files.size(opened.file).bytes, text.size()) << dos_name;
    files.close(opened.file);
    return text;
}

struct Below {
    pc::MemoryFiles files;
    Below() {
        files.put("chunk.nfo", std::string("NOPE"));
        files.put("Chunk.Nfo", std::string("ALSO NOT"));
        files.put("ANIM.FLC", std::string("the animation"));
        files.put("SUB/CHUNK.NFO", std::string("SUBK"));
    }
};

TEST(FileOverlay, IsFoundByAnyCaseAndHidesTheRealOnes) {
    Below below;
    host::FileOverlay overlay(below.files, "CHUNK.NFO", bytes("FLICK"));
    for (const char* name :
         {"CHUNK.NFO", "chunk.nfo", "Chunk.Nfo", "C:CHUNK.NFO", ".\\CHUNK.NFO", "SUB\\..\\chunk.nfo"})
        EXPECT_EQ(read_as_dos(overlay, name), "FLICK") << name;
    // Opened by the names the door below has, the real ones stay hidden.
    EXPECT_EQ(overlay.open("chunk.nfo").error, pc::HostFileError::not_found);
    EXPECT_EQ(overlay.entry_kind("Chunk.Nfo"), pc::EntryKind::missing);
    std::vector<std::string> names = overlay.entry_names("");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ANIM.FLC", "CHUNK.NFO", "SUB"}));
}

TEST(FileOverlay, LeavesEverythingElseToTheDoorBelow) {
    Below below;
    host::FileOverlay overlay(below.files, "CHUNK.NFO", bytes("FLICK"));
    EXPECT_EQ(read_as_dos(overlay, "anim.flc"), "the animation");
    EXPECT_EQ(read_as_dos(overlay, "SUB\\CHUNK.NFO"), "SUBK") << "only the current directory's is overlaid";
    EXPECT_EQ(read_as_dos(overlay, "MISSING.FLC"), "(error 2)");
    // Both open at once, each reads its own bytes.
    const pc::HostOpen marker = overlay.open("CHUNK.NFO");
    const pc::HostOpen animation = overlay.open("ANIM.FLC");
    ASSERT_NE(marker.file, animation.file);
    uint8_t a = 0, m = 0;
    EXPECT_EQ(overlay.read_at(animation.file, 0, &a, 1).count, 1u);
    EXPECT_EQ(overlay.read_at(marker.file, 0, &m, 1).count, 1u);
    EXPECT_EQ(a, 't');
    EXPECT_EQ(m, 'F');
}

// The whole program on files without a marker of their own: refused
// without the overlay, played with it; a real marker with the right word
// is hidden by an overlay with a wrong one.
TEST(FileOverlay, IsTheMarkerTheProgramChecks) {
    const flicw::Bytes animation = fixture::empty_frames_flic(0xAF12, 2, 110);
    pc::MemoryFiles files;
    files.put("ANIM.FLC", animation);
    const std::vector<std::string> args = {"C:\\FLICPLAY.EXE", "ANIM.FLC", "1"};
    EXPECT_EQ(run_program(args, fixture::virtual_clock_config(), nullptr, nullptr, pc::Platform{&files}), 1);
    host::FileOverlay accepted(files, "CHUNK.NFO", bytes("FLICK"));
    EXPECT_EQ(run_program(args, fixture::virtual_clock_config(), nullptr, nullptr, pc::Platform{&accepted}), 0);
    files.put("chunk.nfo", std::string("FLICK\r\n"));
    EXPECT_EQ(run_program(args, fixture::virtual_clock_config(), nullptr, nullptr, pc::Platform{&files}), 0);
    host::FileOverlay refused(files, "CHUNK.NFO", bytes("FLIC"));
    EXPECT_EQ(run_program(args, fixture::virtual_clock_config(), nullptr, nullptr, pc::Platform{&refused}), 1);
}

}  // namespace
