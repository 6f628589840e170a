// --hash and --hash-indices: MD5 itself, and the lists against ffmpeg's
// framemd5 and its decoded index planes, on the shared samples and on
// synthetic files of other sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/formats/md5.h"
#include "pc/picture.h"
#include "support/binary_run.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "tools/flic_encoders.h"

namespace {

using flicw::Bytes;

// ---- MD5 ----

struct Md5Vector {
    std::string message;
    // Lower-case hex, compared as text with what md5_hex returns.
    const char* digest;
};

class Md5RfcVectors : public testing::TestWithParam<Md5Vector> {};

TEST_P(Md5RfcVectors, DigestOfTheWholeMessage) {
    const Md5Vector& v = GetParam();
    EXPECT_EQ(host::md5_hex(v.message.data(), v.message.size()), v.digest);
}

// Pieces that end before, at and after the 64-byte block boundary must give
// the digest of the message in one piece.
TEST_P(Md5RfcVectors, DigestOfTheMessageInPieces) {
    const Md5Vector& v = GetParam();
    for (size_t piece : {1, 3, 55, 56, 63, 64, 65}) {
        host::Md5 md5;
        // The last piece is cut to what remains. The 80-byte message in pieces of 63 goes in as 63
        // and 17 bytes, where the second piece fills the block with its first byte and leaves 16
        // for the next. The empty message makes no update call at all, so finish must work on a
        // fresh Md5.
        for (size_t at = 0; at < v.message.size(); at += piece)
            md5.update(v.message.data() + at, std::min(piece, v.message.size() - at));
        EXPECT_EQ(host::md5_hex(md5.finish()), v.digest) << "pieces of " << piece;
    }
}

// The test names come from the message lengths (0, 1, 3, 14, 26, 62 and 80), so a further vector
// needs a length not used yet, or its name would be a duplicate.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5RfcVectors,
    testing::Values(Md5Vector{"", "d41d8cd98f00b204e9800998ecf8427e"},
                    Md5Vector{"a", "0cc175b9c0f1b6a831c399e269772661"},
                    Md5Vector{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                    Md5Vector{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                    Md5Vector{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                    Md5Vector{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                              "d174ab98d277d9f5a5611c2c9f419d9f"},
                    Md5Vector{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                              "57edf4a22be3c955ac49da2e2107b67a"}),
    [](const auto& info) { return "length_" + std::to_string(info.param.message.size()); });

// ---- running the lists ----

std::string slurp(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
    // string, which callers then see as a list without lines.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end of the text adds no empty line: "a\nb\n" gives two lines. A carriage
    // return would stay part of its line and show up in the comparisons.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The last two columns of a list line: the number of bytes hashed and their digest.
struct HashLine {
    size_t size = 0;
    std::string md5;
};

std::vector<HashLine> frame_lines(const std::string& list) {
    std::vector<HashLine> out;
    for (const std::string& line : lines_of(list)) {
        if (line.empty() || line[0] == '#') continue;
        // Columns are found from the right, so those before the size do not matter. In "0, 0, 0,
        // 1,   21024, 0f" the last separator precedes the digest and the one before it precedes
        // the size; stoul skips the padding blanks. A frame line must have at least these two
        // separators.
        const size_t comma = line.rfind(", ");
        const size_t before = line.rfind(", ", comma - 1);
        out.push_back({std::stoul(line.substr(before + 2, comma - before - 2)), line.substr(comma + 2)});
    }
    return out;
}

// A shell that cannot find the command returns a nonzero status too, so one check covers both a
// missing and a failing ffmpeg.
bool have_ffmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

// ffmpeg's framemd5 of `path` (pal8), or "" when it decodes nothing.
std::string ffmpeg_framemd5(const fixture::TempDir& dir, const std::string& path) {
    const std::filesystem::path out = dir.file("ffmpeg.md5");
    // With -y ffmpeg replaces the output of an earlier call in the same folder without asking.
    const std::string command = "ffmpeg -v error -y -i " + fixture::shell_quote(path) + " -f framemd5 -pix_fmt pal8 " +
                                fixture::shell_quote(out.string()) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    return slurp(out);
}

// One pass of `animation` with a hash list; returns the list.
std::string hash_list(const fixture::TempDir& dir, const Bytes& animation, const std::string& options) {
    dir.write("CHUNK.NFO", std::string("CHUNK\r\n"));
    dir.write("ANIM.FLC", animation);
    const fixture::BinaryRun run =
        fixture::run_binary(dir.path(), "--display=none --clock=virtual --quiet " + options + " ANIM.FLC 1");
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. After
    // a failed run the caller still gets whatever was written.
    EXPECT_EQ(run.status, 0) << run.err;
    // The list is read from where the options sent it. A caller that does not use "--hash=-" must
    // name the file hashes.md5, or nothing is found here.
    return options.find("--hash=-") != std::string::npos ? run.out : slurp(dir.file("hashes.md5"));
}

// Low byte first: the bytes 0x40 0x01 give 320. Both bytes must lie within the buffer, as no
// bounds are checked.
uint16_t le16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(FrameHash, ColorSixtyFourFileEqualsFfmpegFramemd5) {
    FLICPLAY_NEED_SAMPLES();
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not available";
    fixture::TempDir dir;
    const std::string path = fixture::shared_samples_dir() + "/real/pillow_a.fli";
    const std::vector<std::string> theirs = lines_of(ffmpeg_framemd5(dir, path));
    const std::vector<std::string> ours = lines_of(hash_list(dir, fixture::read_file(path), "--hash=hashes.md5"));
    constexpr size_t header_lines = 10, frames = 384;
    // The two size checks are ASSERTs because the loop below indexes both lists by the same i, up
    // to 394 lines.
    ASSERT_EQ(ours.size(), header_lines + frames);
    ASSERT_GE(theirs.size(), ours.size());  // ffmpeg also shows the ring frame
    for (size_t i = 0; i < ours.size(); ++i) {
        // This header line names the software that wrote the list, so it may differ. The other
        // header lines must match to the letter, like the frame lines.
        if (ours[i].rfind("#software: ", 0) == 0) continue;
        EXPECT_EQ(ours[i], theirs[i]) << "line " << i + 1;
    }
}

TEST(FrameHash, StandardOutputCarriesTheListAlone) {
    fixture::TempDir dir;
    flicw::FlicFile f;
    f.header.magic = flicw::fli_magic;
    f.add_frame(flicw::frame({flicw::black()})).add_frame(flicw::Frame{});
    const std::string to_file = hash_list(dir, f.bytes(), "--hash=hashes.md5");
    const std::string to_stdout = hash_list(dir, f.bytes(), "--hash=-");
    // Equality with the file also shows that nothing else is printed to standard output, before
    // the list or after it.
    EXPECT_EQ(to_stdout, to_file);
    // The second frame has no chunks and still gets a line of its own.
    EXPECT_EQ(frame_lines(to_stdout).size(), 2u);
}

// Our index planes against ffmpeg's, frame end by frame end; a prefix chunk
// has a frame end of its own, which ffmpeg does not count. False when
// ffmpeg decodes nothing of the file.
bool expect_indices_match_ffmpeg(const std::string& path, const Bytes& file) {
    // The FLIC header holds the frame count at byte 6, the width at 8 and the height at 10, each
    // as 16 bits.
    const int width = le16(file, 8), height = le16(file, 10);
    auto decoded = fixture::ffmpeg_frames(path, width, height);
    if (!decoded || decoded->empty()) return false;
    fixture::TempDir dir;
    const std::vector<HashLine> ours = frame_lines(hash_list(dir, file, "--hash=hashes.md5 --hash-indices"));
    // Entry i tells which kind of chunk produced our frame end i, so the two lists must run in
    // step.
    const std::vector<uint16_t> types = fixture::frame_level_types(file, le16(file, 6));
    EXPECT_EQ(ours.size(), types.size()) << path;
    size_t theirs = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        // Only our index moves on here. With a prefix chunk and then two frames, our entries 1 and
        // 2 are compared with ffmpeg's frames 0 and 1. Frames that ffmpeg has beyond our last one,
        // such as a ring frame, are not looked at.
        if (types[i] == flicw::prefix_type) continue;
        if (theirs == decoded->size()) {
            ADD_FAILURE() << path << ": more frame ends than ffmpeg has frames";
            break;
        }
        const std::vector<uint8_t>& indices = (*decoded)[theirs++].indices;
        EXPECT_EQ(ours[i].size, indices.size()) << path << " frame end " << i + 1;
        EXPECT_EQ(ours[i].md5, host::md5_hex(indices.data(), indices.size())) << path << " frame end " << i + 1;
    }
    // Without this, a file whose frame ends were all prefix chunks would pass with nothing
    // compared.
    EXPECT_GT(theirs, 0u) << path;
    return true;
}

TEST(FrameHashIndices, EqualFfmpegIndexPlanesOnEveryRealSample) {
    FLICPLAY_NEED_SAMPLES();
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not available";
    size_t compared = 0;
    // The bool counts as 0 or 1. A file ffmpeg cannot decode adds 0 and is passed over, so the
    // minimum below keeps the test from passing when hardly anything was compared.
    for (const std::string& path : fixture::files_under(fixture::shared_samples_dir() + "/real"))
        compared += expect_indices_match_ffmpeg(path, fixture::read_file(path));
    EXPECT_GE(compared, 2u);  // pillow_a.fli and pillow_2422.flc at least
}

// ---- synthetic 200 x 100 files ----

constexpr int synthetic_width = 200, synthetic_height = 100;

// A fixed pattern, different for each seed so that the deltas have changes to carry. At x 13, y 7,
// seed 0 gives (3 ^ 2) * 7 + 0 + 1 = 8 and seed 1 gives (2 ^ 2) * 7 + 11 + 1 = 12. Sums above 255
// wrap in the cast.
Bytes picture(int seed) {
    Bytes b(size_t(synthetic_width) * synthetic_height);
    for (int y = 0; y < synthetic_height; ++y)
        for (int x = 0; x < synthetic_width; ++x)
            b[size_t(y) * synthetic_width + x] = uint8_t(((x / (4 + seed)) ^ (y / 3)) * 7 + seed * 11 + (x * y) % 5);
    return b;
}

// The greatest component value is top: 63 for 6-bit colours, 255 for 8-bit ones. Entry 20 with
// seed 9 and top 63 is 69, 117 and 235 modulo 64, that is {5, 53, 43}.
std::vector<flicw::Rgb> palette(int seed, int top) {
    std::vector<flicw::Rgb> p(256);
    for (int i = 0; i < 256; ++i)
        p[i] = {uint8_t((i * 3 + seed) % (top + 1)), uint8_t((i * 5 + 17) % (top + 1)), uint8_t((255 - i) % (top + 1))};
    return p;
}

// Frames: palette and full picture, two deltas, a palette change, an
// empty frame; the ring frame goes back to the first picture.
Bytes synthetic(bool fli) {
    flicw::FlicFile f;
    f.header.magic = fli ? flicw::fli_magic : flicw::flc_magic;
    f.header.width = synthetic_width;
    f.header.height = synthetic_height;
    // FLI speed counts ticks of 1/70 second and FLC speed counts milliseconds, so 5 ticks (about
    // 71 ms) and 70 ms are nearly the same pace.
    f.header.speed = fli ? 5 : 70;
    auto colours = [&](int seed) {
        return fli ? flicw::color_64_full(palette(seed, 63)) : flicw::color_256_full(palette(seed, 255));
    };
    // A delta holds just the changes from a to b, so each must start from the picture the frame
    // before it left: p0 to p1, p1 to p2, and p2 back to p0 in the ring frame.
    auto delta = [&](const Bytes& a, const Bytes& b) {
        return fli ? flicw::delta_fli(a, b, synthetic_width, synthetic_height)
                   : flicw::delta_flc(a, b, synthetic_width, synthetic_height);
    };
    const Bytes p0 = picture(0), p1 = picture(1), p2 = picture(2);
    f.add_frame(flicw::frame({colours(0), flicw::byte_run(p0, synthetic_width, synthetic_height)}));
    f.add_frame(flicw::frame({delta(p0, p1)}));
    f.add_frame(flicw::frame({colours(9), delta(p1, p2)}));
    f.add_frame(flicw::Frame{});
    // Not one of the counted frames: the tests below expect four lines for one pass, while ffmpeg
    // may show this frame as a fifth.
    f.add_ring_frame(flicw::frame({colours(0), delta(p2, p0)}));
    return f.bytes();
}

TEST(FrameHashIndices, EqualFfmpegIndexPlanesOnSyntheticFiles) {
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not available";
    for (bool fli : {true, false}) {
        fixture::TempDir dir;
        const Bytes file = synthetic(fli);
        dir.write(fli ? "synthetic.fli" : "synthetic.flc", file);
        // Unlike in the sweep over the real samples, a file that ffmpeg cannot decode is a failure
        // here, since the test made the file itself.
        EXPECT_TRUE(expect_indices_match_ffmpeg(dir.file(fli ? "synthetic.fli" : "synthetic.flc").string(), file))
            << (fli ? "FLI" : "FLC") << ": ffmpeg decodes nothing";
    }
}

// COLOR_64 components reach the DAC as they stand, so the whole list equals
// ffmpeg's, frame area and palette alike.
TEST(FrameHash, SyntheticColorSixtyFourFileEqualsFfmpegFramemd5) {
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not available";
    fixture::TempDir dir;
    const Bytes file = synthetic(true);
    dir.write("synthetic.fli", file);
    const std::vector<HashLine> theirs = frame_lines(ffmpeg_framemd5(dir, dir.file("synthetic.fli").string()));
    const std::vector<HashLine> ours = frame_lines(hash_list(dir, file, "--hash=hashes.md5"));
    ASSERT_EQ(ours.size(), 4u);
    ASSERT_GE(theirs.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        // 20000 index bytes and 256 palette entries of 4 bytes make 21024.
        EXPECT_EQ(ours[i].size, size_t(synthetic_width) * synthetic_height + 1024) << "frame " << i;
        EXPECT_EQ(ours[i].md5, theirs[i].md5) << "frame " << i;
    }
}

// COLOR_256 components lose their low two bits in the DAC: the palette part
// is ffmpeg's 8-bit palette as the DAC's 6 bits show it.
TEST(FrameHash, ColorTwoFiftySixPaletteIsWhatTheDacShows) {
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not available";
    fixture::TempDir dir;
    const Bytes file = synthetic(false);
    dir.write("synthetic.flc", file);
    auto decoded = fixture::ffmpeg_frames(dir.file("synthetic.flc").string(), synthetic_width, synthetic_height);
    // At least four, as the loop reads one decoded frame for each of our four lines and ffmpeg may
    // add the ring frame.
    ASSERT_TRUE(decoded && decoded->size() >= 4);
    const std::vector<HashLine> ours = frame_lines(hash_list(dir, file, "--hash=hashes.md5"));
    ASSERT_EQ(ours.size(), 4u);
    for (size_t i = 0; i < ours.size(); ++i) {
        const fixture::DecodedFrame& f = (*decoded)[i];
        Bytes bytes = f.indices;
        for (int c = 0; c < 256; ++c) {
            // The palette follows the indices with each entry as blue, green, red and 255, so k
            // runs backwards through the RGB triple. The shift leaves the 6 bits the DAC keeps:
            // 200 and 203 both become 50.
            for (int k : {2, 1, 0}) bytes.push_back(pc::dac_to_8bit(uint8_t(f.rgb[3 * c + k] >> 2)));
            bytes.push_back(255);
        }
        EXPECT_EQ(ours[i].md5, host::md5_hex(bytes.data(), bytes.size())) << "frame " << i;
    }
}

// "-" is the value of --hash, not the program's first argument.
TEST(FrameHashOptions, ValuesAndProgramArguments) {
    struct Case {
        std::vector<std::string> args;
        std::string hash_path;
        bool indices;
        std::vector<std::string> program;
    };
    // The second case shows that --hash-indices is taken out while the pass count stays with the
    // program. In the third, "--" ends the options, so "-x.flc" goes to the program despite its
    // dash, and the "--" itself is not passed on.
    for (const Case& c : {Case{{"--hash=-", "A.FLC"}, "-", false, {"A.FLC"}},
                          Case{{"--hash=-", "--hash-indices", "A.FLC", "2"}, "-", true, {"A.FLC", "2"}},
                          Case{{"--hash=out.md5", "--", "-x.flc"}, "out.md5", false, {"-x.flc"}}}) {
        const host::ParsedCommandLine parsed = host::parse_command_line(c.args);
        ASSERT_EQ(parsed.action, host::ParsedCommandLine::Action::run) << parsed.text;
        EXPECT_EQ(parsed.options.hash_path, c.hash_path);
        EXPECT_EQ(parsed.options.hash_indices, c.indices);
        EXPECT_EQ(parsed.options.program_args, c.program);
    }
}

// The option only changes what a hash list contains, so without --hash there is no list for it to
// act on, and the run must end with status 2.
TEST(FrameHash, HashIndicesAloneIsAMistake) {
    fixture::TempDir dir;
    const fixture::BinaryRun run = fixture::run_binary(dir.path(), "--hash-indices ANIM.FLC");
    EXPECT_EQ(run.status, 2);
}

}  // namespace
