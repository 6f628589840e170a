// --info: the warnings a user needs for each kind of fault, the frames the
// inspector lists against the frames a real run of the player walks, and
// the command on every shared sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "flic/flic_format.h"
#include "flic/flic_stream.h"
#include "host/info/flic_survey.h"
#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "support/binary_run.h"
#include "support/pass_trace.h"
#include "support/run_fixture.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "support/test_name.h"
#include "tools/flic_encoders.h"

namespace {

using flicw::Bytes;
using Codes = std::set<std::string>;

Codes codes_of(const std::vector<host::Finding>& findings) {
    Codes codes;
    for (const host::Finding& f : findings) codes.insert(f.code);
    return codes;
}

std::vector<flicw::Rgb> grey_palette() {
    std::vector<flicw::Rgb> p(256);
    for (int i = 0; i < 256; ++i) p[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    return p;
}

Bytes pixels(int width, int height, int seed) {
    Bytes b(size_t(width) * height);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t((i * 7 + size_t(seed) * 13) % 251);
    return b;
}

// A clean FLC: a palette and a full picture, then one delta frame. A paint
// program may put a prefix chunk before them, which its frame count leaves
// out.
flicw::FlicFile clean_file(int width = 16, int height = 8, bool after_a_prefix = false) {
    flicw::FlicFile f;
    f.header.width = uint16_t(width);
    f.header.height = uint16_t(height);
    f.header.speed = 70;
    if (after_a_prefix) f.add_prefix(Bytes(20, 0));
    const Bytes a = pixels(width, height, 1), b = pixels(width, height, 2);
    f.add_frame(flicw::frame({flicw::color_256_full(grey_palette()), flicw::byte_run(a, width, height)}));
    f.add_frame(flicw::frame({flicw::delta_flc(a, b, width, height)}));
    return f;
}

flicw::Frame empty_frame() { return flicw::Frame{}; }

// The ring frame of clean_file(): its last picture back to its first.
flicw::Frame delta_back_to_the_first() {
    return flicw::frame({flicw::delta_flc(pixels(16, 8, 2), pixels(16, 8, 1), 16, 8)});
}

flicw::ColorPacket packet(uint8_t skip, flicw::Rgb colour) {
    flicw::ColorPacket p;
    p.skip = skip;
    p.colors = {colour};
    return p;
}

Bytes file_with_negative_chunk_size() {
    flicw::Chunk palette = flicw::color_256({packet(0, {9, 9, 9})});
    palette.size = 0x80000010;
    flicw::FlicFile f;
    f.header.width = 16;
    f.header.height = 8;
    f.add_frame(flicw::frame({palette, flicw::black()}));
    return f.bytes();
}

// ---- the listing against real runs ----

// A run with COUNT 1 must walk the frames the inspector lists: as many frame
// ends, the same palette chunks before each, the stream standing where the
// inspector says at each frame end and where its walk ends.
//
// All but the palettes show at the service calls, so the run is watched
// there with no trace recorded: a trace lists every pixel stored, and one
// frame of 65535 BLACK chunks on a huge frame stores 27 billion of them.
// The palettes are counted from a trace (each palette chunk waits for
// retrace once: one read of 3DAh with bit 3 set) only when the inspector
// expects some; when it expects none, the DAC must stay as the mode set
// left it, which a palette chunk decoded after all would change.

std::vector<uint32_t> palettes_per_frame(const host::FlicReport& r) {
    std::vector<uint32_t> out;
    for (const host::FrameReport& f : r.frames) {
        uint32_t n = 0;
        for (const host::SubChunkReport& c : f.chunks) n += c.decoder == "COLOR_256" || c.decoder == "COLOR_64";
        out.push_back(n);
    }
    return out;
}

// What the stream loads to stand at the pass's end: whole 4096-byte loads
// up to there, all of the file once the data has ended.
uint64_t bytes_loaded(const host::FlicReport& r) {
    const uint64_t data = r.header.file_bytes > flic_header_size ? r.header.file_bytes - flic_header_size : 0;
    if (r.end == host::PassEnd::refused) return 0;
    if (r.end == host::PassEnd::end_of_data) return data;
    const uint64_t used = r.end_offset - flic_header_size;
    return std::min(data, (used + 4095) / 4096 * 4096);
}

// The DOS file position of the player's stream; nullopt while it has no
// file open.
std::optional<uint64_t> file_position(pc::Machine& m) {
    const pc::DosFiles::Open* open = pc::open_file(m.files, FlicStream.file);
    return open ? std::optional<uint64_t>(open->position) : std::nullopt;
}

// Where the player's stream stands: the DOS file position less what the
// buffer still holds.
uint64_t stream_position(pc::Machine& m) { return file_position(m).value_or(0) - FlicStream.bytes_left; }

std::vector<uint64_t> read_to_per_frame(const host::FlicReport& r) {
    std::vector<uint64_t> out;
    for (const host::FrameReport& f : r.frames) out.push_back(f.read_to);
    return out;
}

// The same file without frame waits: the walk does not depend on the
// speed, and a run of a file that asks for hours per frame stays short.
Bytes without_frame_wait(Bytes file) {
    for (size_t at = header_offset::speed; at < header_offset::speed + 4 && at < file.size(); ++at) file[at] = 0;
    return file;
}

// What a run shows at its service calls.
struct WatchedPass {
    bool animation_opened = false;
    uint32_t polls = 0;
    std::vector<uint64_t> positions;  // where the stream stands at each frame end
    uint64_t bytes_loaded = 0;        // after the 128-byte header, up to the close
    uint32_t frames_with_dac_changed = 0;
};

WatchedPass watch_pass(const Bytes& file) {
    using Dac = decltype(pc::Vga::dac);
    fixture::RunSetup setup;
    setup.flic = file;
    setup.stop_at_service = 20'000'000;
    setup.record_trace = false;
    WatchedPass pass;
    std::optional<Dac> dac;  // from the animation's open on, as the last frame end left it
    setup.on_service = [&](pc::Machine& m, pc::Service s) {
        const std::optional<uint64_t> position = file_position(m);
        if (position && !dac) {
            pass.animation_opened = true;
            dac = m.vga.dac;
        }
        if (s == pc::Service::keyboard_check && position) {
            ++pass.polls;
            pass.positions.push_back(stream_position(m));
            if (m.vga.dac != *dac) ++pass.frames_with_dac_changed;
            dac = m.vga.dac;
        }
        // The header read asks for 128 bytes; a shorter file gives all it has.
        if (s == pc::Service::dos_close && position) pass.bytes_loaded = *position - std::min<uint64_t>(*position, 128);
    };
    const fixture::RunResult run = fixture::run(setup);
    EXPECT_FALSE(run.cut_off);
    EXPECT_EQ(run.polls, pass.polls) << "every frame end after the animation opened";
    return pass;
}

void expect_walk_of_a_run(const Bytes& original) {
    const Bytes file = without_frame_wait(original);
    const host::FlicReport report = host::inspect_flic(file);
    const WatchedPass pass = watch_pass(file);
    ASSERT_TRUE(pass.animation_opened);
    EXPECT_EQ(pass.polls, report.frames.size());
    EXPECT_EQ(pass.positions, read_to_per_frame(report));
    EXPECT_EQ(pass.bytes_loaded, bytes_loaded(report));

    const std::vector<uint32_t> palettes = palettes_per_frame(report);
    if (std::all_of(palettes.begin(), palettes.end(), [](uint32_t n) { return n == 0; })) {
        EXPECT_EQ(pass.frames_with_dac_changed, 0u) << "a palette was loaded where the inspector lists none";
        return;
    }
    fixture::RunSetup setup;
    setup.flic = file;
    setup.stop_at_service = 20'000'000;
    const fixture::RunResult run = fixture::run(setup);
    ASSERT_FALSE(run.cut_off);
    const fixture::PassTrace traced = fixture::read_pass_trace(run.lines, "ANIM.FLC");
    EXPECT_EQ(traced.palettes_per_frame, palettes);
    EXPECT_EQ(traced.bytes_loaded, pass.bytes_loaded);
}

struct WarningCase {
    const char* name;
    std::function<Bytes()> file;
    Codes codes;  // exactly the kinds of warning expected
    size_t frames_walked;
    host::PassEnd end;
    Codes notes = {};
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class InspectorWarnings : public testing::TestWithParam<WarningCase> {};

TEST_P(InspectorWarnings, FindsExactlyTheFaultsOfTheFile) {
    const WarningCase& c = GetParam();
    const host::FlicReport report = host::inspect_flic(c.file());
    EXPECT_EQ(codes_of(report.warnings), c.codes);
    EXPECT_EQ(codes_of(report.notes), c.notes);
    EXPECT_EQ(report.frames.size(), c.frames_walked);
    EXPECT_EQ(report.end, c.end);
}

// The fixtures' walks depend on the player's own rules (prefix, negative
// rests, decoders reading on, sizes below the headers): a run must agree.
TEST_P(InspectorWarnings, ListsTheFramesARunWalks) { expect_walk_of_a_run(GetParam().file()); }

using host::PassEnd;

INSTANTIATE_TEST_SUITE_P(
    Table, InspectorWarnings,
    testing::Values(
        WarningCase{"clean", [] { return clean_file().bytes(); }, {}, 2, PassEnd::frame_count},
        WarningCase{"prefix_counted_as_a_frame",
                    [] {
                        flicw::FlicFile f = clean_file();
                        flicw::FlicFile g;
                        g.header = f.header;
                        g.header.frames = 3;
                        g.add_prefix(Bytes(20, 0)).add_frame(empty_frame()).add_frame(empty_frame());
                        return g.bytes();
                    },
                    {"prefix"},
                    3,
                    PassEnd::frame_count},
        WarningCase{"ring_frame_left_unread",
                    [] { return clean_file().add_ring_frame(delta_back_to_the_first()).bytes(); },
                    {},
                    2,
                    PassEnd::frame_count,
                    {"ring_frame"}},
        WarningCase{"ring_frame_without_sub_chunks",
                    [] { return clean_file().add_ring_frame(empty_frame()).bytes(); },
                    {},
                    2,
                    PassEnd::frame_count,
                    {"ring_frame"}},
        WarningCase{"prefix_pushes_the_last_counted_frame_out_of_the_pass",
                    [] { return clean_file(16, 8, true).add_ring_frame(delta_back_to_the_first()).bytes(); },
                    {"prefix", "frames_unread"},
                    2,
                    PassEnd::frame_count,
                    {"ring_frame"}},
        WarningCase{
            "extra_frame_that_draws_a_whole_picture",
            [] {
                return clean_file().add_ring_frame(flicw::frame({flicw::byte_run(pixels(16, 8, 1), 16, 8)})).bytes();
            },
            {"frames_unread"},
            2,
            PassEnd::frame_count},
        WarningCase{"two_frames_the_header_leaves_out",
                    [] { return clean_file().add_ring_frame(empty_frame()).add_ring_frame(empty_frame()).bytes(); },
                    {"frames_unread"},
                    2,
                    PassEnd::frame_count},
        WarningCase{"last_frame_before_bytes_no_frame_holds",
                    [] { return clean_file().add_ring_frame(empty_frame()).add_raw(Bytes(10, 0x55)).bytes(); },
                    {"frames_unread", "data_past_end"},
                    2,
                    PassEnd::frame_count},
        WarningCase{"frame_count_zero_walks_to_the_end",
                    [] {
                        flicw::FlicFile f = clean_file();
                        f.header.frames = 0;
                        return f.add_frame(empty_frame()).bytes();
                    },
                    {"frame_count_zero"},
                    3,
                    PassEnd::end_of_data},
        WarningCase{"header_size_disagrees_with_the_file",
                    [] {
                        flicw::FlicFile f = clean_file();
                        f.header.file_size = 99999;
                        return f.bytes();
                    },
                    {"size_field"},
                    2,
                    PassEnd::frame_count},
        WarningCase{"frame_runs_past_the_end",
                    [] {
                        flicw::Frame last = empty_frame();
                        last.size = 40;
                        return clean_file().add_frame(last).bytes();
                    },
                    {"frame_past_end"},
                    3,
                    PassEnd::frame_count},
        WarningCase{"chunk_smaller_than_its_header",
                    [] {
                        flicw::Frame last = flicw::frame({flicw::raw_chunk(flicw::chunk_type::pstamp, {}, 2)});
                        return clean_file().add_frame(last).bytes();
                    },
                    {"chunk_too_small"},
                    3,
                    PassEnd::frame_count},
        WarningCase{
            "wider_than_the_screen", [] { return clean_file(400, 8).bytes(); }, {"wide"}, 2, PassEnd::frame_count},
        WarningCase{
            "taller_than_the_screen", [] { return clean_file(16, 240).bytes(); }, {"tall"}, 2, PassEnd::frame_count},
        WarningCase{"data_after_the_walked_frames",
                    [] { return clean_file().add_raw(Bytes(10, 0x55)).bytes(); },
                    {"data_past_end"},
                    2,
                    PassEnd::frame_count},
        WarningCase{"chunk_type_without_decoder",
                    [] {
                        return clean_file().add_frame(flicw::frame({flicw::raw_chunk(5, {1, 2, 3})})).bytes();
                    },
                    {"unknown_chunk"},
                    3,
                    PassEnd::frame_count},
        WarningCase{"not_a_flic",
                    [] {
                        flicw::FlicFile f = clean_file();
                        f.header.magic = 0x1234;
                        return f.bytes();
                    },
                    {"not_a_flic"},
                    0,
                    PassEnd::refused},
        WarningCase{"header_counts_more_frames_than_there_are",
                    [] {
                        flicw::FlicFile f = clean_file();
                        f.header.frames = 5;
                        return f.bytes();
                    },
                    {"frames_missing"},
                    2,
                    PassEnd::end_of_data},
        WarningCase{"decoder_reads_past_its_chunk",
                    [] {
                        // Two palette packets announced, one written: the
                        // second is read from the 5 bytes after the chunk.
                        flicw::Frame first = flicw::frame({flicw::color_64({packet(0, {1, 2, 3})}, 2)});
                        flicw::FlicFile f;
                        f.header.width = 16;
                        f.header.height = 8;
                        f.add_frame(first).add_raw({0, 1, 4, 5, 6}).add_frame(empty_frame());
                        f.header.frames = 2;
                        return f.bytes();
                    },
                    {"decoder_overrun", "frame_moved"},
                    2,
                    PassEnd::frame_count},
        WarningCase{"sub_chunks_larger_than_their_frame",
                    [] {
                        flicw::Frame first = flicw::frame({flicw::black()});
                        first.size = 16;
                        return clean_file().add_frame(first).add_frame(empty_frame()).bytes();
                    },
                    {"chunks_exceed_frame", "frame_moved"},
                    4,
                    PassEnd::frame_count},
        WarningCase{"frame_smaller_than_its_header",
                    [] {
                        flicw::Frame tiny = empty_frame();
                        tiny.size = 2;
                        return clean_file().add_frame(tiny).add_frame(empty_frame()).bytes();
                    },
                    {"frame_too_small", "frame_moved"},
                    4,
                    PassEnd::frame_count},
        WarningCase{"data_ends_inside_a_frame",
                    [] {
                        flicw::Frame last = flicw::frame({flicw::black()});
                        last.chunk_count = 3;
                        return clean_file().add_frame(last).bytes();
                    },
                    {"data_ends_in_frame"},
                    3,
                    PassEnd::frame_count},
        WarningCase{"frame_type_neither_frame_nor_prefix",
                    [] { return clean_file().add_frame(flicw::frame({}, 0x1234)).bytes(); },
                    {"unknown_frame_type"},
                    3,
                    PassEnd::frame_count},
        WarningCase{"flc_first_frame_offset_elsewhere",
                    [] {
                        flicw::FlicFile f = clean_file();
                        f.header.oframe1 = 999;
                        return f.bytes();
                    },
                    {"oframe1"},
                    2,
                    PassEnd::frame_count},
        WarningCase{"chunk_size_read_as_negative",
                    file_with_negative_chunk_size,
                    {"chunk_size_negative", "chunk_past_end", "chunks_exceed_frame"},
                    1,
                    PassEnd::frame_count},
        WarningCase{"header_cut_short",
                    [] {
                        flicw::FlicFile f;
                        f.header.length = 64;
                        return f.bytes();
                    },
                    {"short_header", "frame_count_zero"},
                    0,
                    PassEnd::end_of_data}),
    [](const auto& info) { return std::string(info.param.name); });

// A user must learn why a picture is never shown: the header counts it and
// the prefix took its place in the pass, or the header leaves it out.
TEST(InspectorUnreadRest, SaysWhyFramesAreNeverShown) {
    const Bytes pushed_out = clean_file(16, 8, true).add_ring_frame(delta_back_to_the_first()).bytes();
    const Bytes left_out = clean_file().add_ring_frame(empty_frame()).add_ring_frame(empty_frame()).bytes();
    const struct {
        const Bytes& file;
        const char* reason;
    } cases[] = {{pushed_out, "also counts 1 prefix chunk among the header's 2 frames"},
                 {left_out, "the header's frame count leaves them out"}};
    for (const auto& c : cases) {
        const host::FlicReport r = host::inspect_flic(c.file);
        const auto unread = std::find_if(r.warnings.begin(), r.warnings.end(),
                                         [](const host::Finding& f) { return f.code == "frames_unread"; });
        ASSERT_NE(unread, r.warnings.end()) << c.reason;
        EXPECT_NE(unread->text.find(c.reason), std::string::npos) << unread->text;
        EXPECT_EQ(unread->offset, r.end_offset) << "the first frame left unread is where the pass ends";
    }
}

// The ring frame is told without decoding; ffmpeg, which decodes the frames
// past the header's count, shows that on the real samples the frame so
// noted does lead back to the first picture, and that it is the last one.
TEST(InspectorUnreadRest, NotedRingFramesLeadBackToTheFirstPictureInFfmpeg) {
    FLICPLAY_NEED_SAMPLES();
    if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not available";
    size_t rings = 0;
    for (const std::string& path : fixture::files_under(fixture::shared_samples_dir() + "/real")) {
        const Bytes file = fixture::read_file(path);
        const host::FlicReport r = host::inspect_flic(file);
        if (codes_of(r.notes).count("ring_frame") == 0) continue;
        ++rings;
        const auto decoded = fixture::ffmpeg_frames(path, r.header.width, r.header.height);
        ASSERT_TRUE(decoded && decoded->size() > 1) << path;
        EXPECT_EQ(decoded->back().indices, decoded->front().indices) << path;
        EXPECT_EQ(decoded->back().rgb, decoded->front().rgb) << path;
        // ffmpeg skips prefix chunks and shows every F1FAh frame once; the
        // ring frame is the file's last.
        EXPECT_EQ(decoded->size(), r.header.frames + 1u) << path;
        const host::Finding& ring = r.notes.front();
        const uint32_t size = uint32_t(file[ring.offset] | file[ring.offset + 1] << 8 | file[ring.offset + 2] << 16 |
                                       uint32_t(file[ring.offset + 3]) << 24);
        EXPECT_EQ(ring.offset + size, file.size()) << path;
    }
    EXPECT_EQ(rings, 2u) << "pillow_a.fli and pillow_2422.flc end with a ring frame";
}

// The player's own positions: a chunk whose size is 2^31 or more leaves a
// negative rest, which it does not skip; the next header is then read
// where the decoder stopped, and the inspector must find it there too.
TEST(InspectorWalk, NegativeRestGoesOnWhereTheDecoderStopped) {
    const host::FlicReport r = host::inspect_flic(file_with_negative_chunk_size());
    ASSERT_EQ(r.frames.size(), 1u);
    ASSERT_EQ(r.frames[0].chunks.size(), 2u);
    EXPECT_EQ(r.frames[0].chunks[1].offset, r.frames[0].chunks[0].offset + 6 + 2 + 2 + 3);
    EXPECT_EQ(r.frames[0].chunks[1].decoder, "BLACK");
    EXPECT_EQ(r.count("chunk_size_negative"), 1u);
}

struct SpeedCase {
    uint16_t magic;
    uint32_t speed;
    uint16_t ticks;
};

TEST(InspectorHeader, FrameTimeInTicksAsThePlayerConvertsIt) {
    const SpeedCase cases[] = {
        {fli_magic, 3, 0},           {fli_magic, 4, 1},
        {fli_magic, 70, 18},         {fli_magic, 65535, 17027},
        {flc_magic, 54, 0},          {flc_magic, 55, 1},
        {flc_magic, 110, 2},         {flc_magic, 1000, 18},
        {flc_magic, 3604479, 65535}, {flc_magic, 0xFFFFFFFF, 65535},
    };
    for (const SpeedCase& c : cases) {
        flicw::FlicFile f;
        f.header.magic = c.magic;
        f.header.speed = c.speed;
        f.add_frame(empty_frame());
        EXPECT_EQ(host::inspect_flic(f.bytes()).ticks_per_frame, c.ticks)
            << std::hex << c.magic << " " << std::dec << c.speed;
    }
}

class InspectorAgainstPlayer : public testing::TestWithParam<std::string> {};

TEST_P(InspectorAgainstPlayer, ListsTheFramesARunWalks) {
    FLICPLAY_NEED_SAMPLES();
    expect_walk_of_a_run(fixture::read_file(GetParam()));
}

// Every shared sample, the malformed ones included: their walks go through
// sizes below the headers, negative rests and decoders reading on.
INSTANTIATE_TEST_SUITE_P(Shared, InspectorAgainstPlayer, testing::ValuesIn(fixture::sample_files_under("")),
                         [](const auto& info) { return fixture::sample_test_name(info.param); });

// ---- the command ----

TEST(InfoCommand, DescribesEverySharedSample) {
    FLICPLAY_NEED_SAMPLES();
    const std::vector<std::string> files = fixture::files_under(fixture::shared_samples_dir());
    ASSERT_FALSE(files.empty());
    fixture::TempDir dir;  // no CHUNK.NFO: --info does not need it
    for (const std::string& path : files) {
        const fixture::BinaryRun text = fixture::run_binary(dir.path(), "--info " + fixture::shell_quote(path));
        EXPECT_EQ(text.status, 0) << path << ": " << text.err;
        EXPECT_EQ(text.out.rfind(path + ": ", 0), 0u) << path;
        EXPECT_NE(text.out.find("\npass "), std::string::npos) << path;
        EXPECT_EQ(text.err, "") << path;
        const fixture::BinaryRun json = fixture::run_binary(dir.path(), "--info --json " + fixture::shell_quote(path));
        EXPECT_EQ(json.status, 0) << path;
        EXPECT_EQ(json.out.front(), '{') << path;
    }
}

// Python's JSON reader stands in for the scripts --json is for: it must
// take every report and find in it the frames the inspector walked.
TEST(InfoCommand, JsonIsValidForEverySharedSample) {
    FLICPLAY_NEED_SAMPLES();
    if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    fixture::TempDir dir;
    std::string reports, expected;
    const std::vector<std::string> files = fixture::files_under(fixture::shared_samples_dir());
    for (size_t i = 0; i < files.size(); ++i) {
        const fixture::BinaryRun run =
            fixture::run_binary(dir.path(), "--info --json " + fixture::shell_quote(files[i]));
        const std::string name = "report" + std::to_string(i) + ".json";
        dir.write(name, run.out);
        reports += " " + fixture::shell_quote(dir.file(name).string());
        expected += std::to_string(host::inspect_flic(fixture::read_file(files[i])).frames.size()) + "\n";
    }
    const std::string read =
        "python3 -c 'import json,sys\nfor f in sys.argv[1:]: print(json.load(open(f))[\"pass\"][\"frames\"])'" +
        reports + " >" + fixture::shell_quote(dir.file("frames.txt").string()) + " 2>&1";
    EXPECT_EQ(std::system(read.c_str()), 0);
    const Bytes printed = fixture::read_file(dir.file("frames.txt").string());
    EXPECT_EQ(std::string(printed.begin(), printed.end()), expected);
}

TEST(InfoCommand, ExitStatusTwoWhenTheFileCannotBeRead) {
    fixture::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    for (const char* name : {"missing.flc", "folder"}) {
        const fixture::BinaryRun run = fixture::run_binary(dir.path(), std::string("--info ") + name);
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_NE(run.err.find(name), std::string::npos) << name;
    }
}

}  // namespace
