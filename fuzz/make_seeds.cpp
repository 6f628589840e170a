// fuzz_seeds OUT_DIR [SAMPLE_DIR...]: the seed corpus of fuzz_program.
// Writes small animations of every chunk type and of the edge cases the
// tests use (made with the FLIC writer), the demo animations, and a copy of
// every Pillow sample under each SAMPLE_DIR (files with a path component
// that begins with "pillow_"; the one GPL sample is left out, so that nothing derived
// from it can turn into a test fixture), each behind control bytes (COUNT,
// start mode, keys). The samples stay where they are; OUT_DIR is a scratch
// folder that only the fuzzer reads.
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "tools/demo_animation.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

namespace fs = std::filesystem;
using flicw::Bytes;

// Each byte is (x / 3 + y * 7 + salt) mod 256, so a row is made of runs of three equal pixels: at
// x 4, y 1, salt 2 it is 1 + 7 + 2 = 10. Encoders thus meet short repeats and changes in one
// picture.
Bytes pattern(int width, int height, int salt) {
    Bytes p(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p[size_t(y) * size_t(width) + size_t(x)] = uint8_t((x / 3 + y * 7 + salt) & 0xFF);
    return p;
}

// The third component wraps at 256: with salt 0, entry 85 has 255 and entry 86 has 258 - 256 = 2.
std::vector<flicw::Rgb> palette(int salt) {
    std::vector<flicw::Rgb> colors(256);
    for (int i = 0; i < 256; ++i) colors[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 3 + salt) & 0xFF)};
    return colors;
}

flicw::FlicFile file(uint16_t magic, uint16_t width, uint16_t height, uint32_t speed = 0) {
    flicw::FlicFile f;
    f.header.magic = magic;
    f.header.width = width;
    f.header.height = height;
    f.header.speed = speed;
    return f;
}

// A full-frame start and delta frames after it, in the format's own chunks.
Bytes delta_animation(uint16_t magic, int width, int height, int frames) {
    // FLI counts its speed in 1/70 s and FLC in milliseconds, so 5 (about 71 ms) and 70 give
    // nearly the same rate.
    flicw::FlicFile f = file(magic, uint16_t(width), uint16_t(height), magic == flicw::fli_magic ? 5 : 70);
    Bytes prev = pattern(width, height, 0);
    f.add_frame(
        flicw::frame({magic == flicw::fli_magic ? flicw::color_64_full(palette(0)) : flicw::color_256_full(palette(0)),
                      flicw::byte_run(prev, width, height)}));
    for (int i = 1; i < frames; ++i) {
        Bytes next = prev;
        // Frame i changes every third row and fifth column, starting at (i, i). In a 9x6 picture,
        // frame 1 touches rows 1 and 4 at columns 1 and 6, four pixels in all; the rest stays
        // equal, which leaves the delta encoder something to skip.
        for (int y = i; y < height; y += 3)
            for (int x = i; x < width; x += 5) next[size_t(y) * size_t(width) + size_t(x)] ^= uint8_t(i * 17);
        f.add_frame(flicw::frame({magic == flicw::fli_magic ? flicw::delta_fli(prev, next, width, height)
                                                            : flicw::delta_flc(prev, next, width, height)}));
        // Each delta is taken against the picture before it, so prev must move on only after the
        // frame is encoded.
        prev = next;
    }
    // The ring frame holds no chunks, so it does not bring the first picture back.
    f.add_ring_frame(flicw::frame({}));
    return f.bytes();
}

// The name becomes the stem of the output files, so it must be unique: write() truncates a file
// that already exists.
struct Seed {
    std::string name;
    Bytes animation;
};

std::vector<Seed> made_seeds() {
    using namespace flicw;
    std::vector<Seed> seeds;
    // The bytes are made at this call, so a file must have all its frames before it is added.
    auto add = [&](std::string name, const FlicFile& f) { seeds.push_back({std::move(name), f.bytes()}); };

    seeds.push_back({"demo_flc", make_demo_flc()});
    seeds.push_back({"demo_fli", make_demo_fli()});
    seeds.push_back({"delta_flc_small", delta_animation(flc_magic, 9, 6, 4)});
    seeds.push_back({"delta_fli_small", delta_animation(fli_magic, 10, 6, 4)});
    seeds.push_back({"delta_flc_320", delta_animation(flc_magic, 320, 200, 3)});

    {
        FlicFile f = file(flc_magic, 8, 4);
        f.add_frame(
            frame({color_256({ColorPacket{2, {{4, 8, 12}, {252, 253, 255}}, {}}, ColorPacket{1, {{1, 2, 3}}, {}}}),
                   fli_copy(pattern(8, 4, 1)), black()}));
        // 64 and 255 lie outside the 0 to 63 range of a COLOR_64 component. The row's packets give
        // 3 + 4 + 5 = 12 pixels for a width of 8, behind a packet count of 99 where three follow.
        f.add_frame(frame({color_64({ColorPacket{250, {{63, 64, 255}}, {}}, ColorPacket{10, {{1, 1, 1}}, {}}}),
                           byte_run_rows({ByteRunRow{99, {{3, {7}}, {-4, {1, 2, 3, 4}}, {5, {9}}}}})}));
        add("palettes_and_full_frames", f);
    }
    {
        // DELTA_FLC with line skips, last-pixel words, both packet kinds.
        FlicFile f = file(flc_magic, 9, 6);
        // On the first line, 1 pixel skipped, 2 literal words, 1 skipped and a word repeated twice
        // make 1 + 4 + 1 + 4 = 10 pixels, one more than the width of 9. The second line has no
        // packets.
        f.add_frame(frame({delta_flc_raw({FlcLine{{flc_skip_lines(2), flc_last_pixel(77)},
                                                  {FlcPacket{1, 2, {0x0201, 0x0403}}, FlcPacket{1, -2, {0x0605}}},
                                                  {}},
                                          FlcLine{{}, {}, {}}})}));
        add("delta_flc_skips", f);
    }
    {
        FlicFile f = file(fli_magic, 10, 4);
        // Starting at row 1, the packets write columns 2 to 4 literally, skip column 5 and repeat
        // 9 over columns 6 to 8, inside the width of 10.
        f.add_frame(
            frame({delta_fli_raw(1, {FliRow{{FliPacket{2, 3, {1, 2, 3}}, FliPacket{1, -3, {9}}}, {}}, FliRow{}})}));
        // Row 250 is below both this 4-row picture and a 200-line screen.
        f.add_frame(frame({delta_fli_raw(250, {FliRow{{FliPacket{0, 2, {5, 6}}}, {}}})}));
        add("delta_fli_rows", f);
    }
    {
        // A prefix chunk, skipped chunk types, a frame of another type.
        FlicFile f = file(flc_magic, 16, 8, 110);
        f.add_prefix(Bytes(20, 0x55));
        f.add_frame(frame({pstamp(Bytes(30, 1)), raw_chunk(5, Bytes(4, 2)), raw_chunk(31, Bytes(3, 3)),
                           fli_copy(pattern(16, 8, 2))}));
        f.add_frame(frame({black()}, 0x1234));
        f.add_frame(Frame{});
        add("prefix_and_skipped_chunks", f);
    }
    {
        // Frames wider than the RowBuffer and taller than the screen.
        FlicFile wide = file(fli_magic, 2100, 2);
        wide.add_frame(frame({black(), fli_copy(pattern(2100, 2, 3))}));
        add("wider_than_row_buffer", wide);
        FlicFile tall = file(flc_magic, 4, 300);
        tall.add_frame(frame({byte_run(pattern(4, 300, 4), 4, 300)}));
        add("taller_than_screen", tall);
    }
    {
        // Sizes that contradict each other.
        FlicFile f = file(flc_magic, 8, 2);
        Chunk small = fli_copy(pattern(8, 2, 5));
        // Less than the 6 bytes of a chunk's own header.
        small.size = 3;
        Frame fr = frame({small, black()});
        // Less than the 16 bytes of a frame's own header.
        fr.size = 10;
        f.add_frame(fr);
        Chunk huge = raw_chunk(18, Bytes(8, 0));
        // The largest signed 32-bit value, claimed by a chunk with 8 bytes of data.
        huge.size = 0x7FFFFFFF;
        f.add_frame(frame({huge}));
        add("contradicting_sizes", f);
    }
    {
        // Cut short at a few places.
        const Bytes whole = delta_animation(flc_magic, 32, 16, 3);
        // 60 ends inside the 128-byte file header, 128 right after it, 140 after 12 of the first
        // frame header's 16 bytes, 300 within the first palette, and the last cut 7 bytes before
        // the end.
        for (size_t cut : {size_t(60), size_t(128), size_t(140), size_t(300), whole.size() - 7}) {
            seeds.push_back({"cut_at_" + std::to_string(cut), Bytes(whole.begin(), whole.begin() + long(cut))});
        }
    }
    return seeds;
}

void write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers both opening
    // and writing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Stream buffer iterators copy every byte, whitespace included. A file that cannot be opened gives
// empty Bytes, not an exception.
Bytes read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turning separators into underscores keeps every seed directly in OUT_DIR, with no subfolders to
// create: "pillow_a/b.fli" becomes "pillow_a_b_fli".
std::string flat_name(const fs::path& relative) {
    std::string n = relative.string();
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// Matches the prefix only at the start of a component, and the file name counts as one:
// "x/pillow_a/b.fli" passes, "x/my_pillow_a.fli" does not.
bool from_pillow(const fs::path& relative) {
    for (const fs::path& part : relative)
        if (part.string().rfind("pillow_", 0) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR [SAMPLE_DIR...]\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        fs::create_directories(out);
        using fuzzin::Console;
        size_t written = 0;
        for (const Seed& s : made_seeds()) {
            write(out / (s.name + "_count1"), fuzzin::encode(1, Console::redirected, 0x03, {}, s.animation));
            write(out / (s.name + "_count3_esc"),
                  fuzzin::encode(3, Console::plain, 0x07, {{2, 0}, {1, 1}}, s.animation));
            write(out / (s.name + "_outputs"),
                  fuzzin::encode(1, Console::redirected, 0x03, {{3, 1}}, s.animation, true));
            written += 3;
        }
        for (int i = 2; i < argc; ++i) {
            const fs::path dir = argv[i];
            for (const auto& entry : fs::recursive_directory_iterator(dir)) {
                // Taken relative to the sample folder, so a "pillow_" folder above SAMPLE_DIR does
                // not let everything under it through.
                const fs::path relative = fs::relative(entry.path(), dir);
                if (!entry.is_regular_file() || !from_pillow(relative)) continue;
                const Bytes animation = read(entry.path());
                // None of the made seeds begins with "sample_", so a sample cannot overwrite one.
                write(out / ("sample_" + flat_name(relative)),
                      fuzzin::encode(2, Console::ansi, 0x13, {{3, 1}}, animation));
                ++written;
            }
        }
        std::printf("%zu seeds in %s\n", written, out.c_str());
    } catch (const std::exception& e) {
        // Filesystem errors end here as well as those from write(); seeds written before the
        // failure stay in OUT_DIR.
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
