/*
 * Finds sample animations on disk, and decodes them with ffmpeg or Pillow as independent
 * references. Both decoders run as shell commands that write raw frames, pixels followed by a
 * palette, to a pipe, and one splitter turns that stream into frames with RGB palettes. A decoder
 * that is absent or fails gives nullopt, which a caller can tell from a list of frames.
 */
#include "support/sample_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/test_name.h"

namespace fixture {

std::string shared_samples_dir() { return FLICPLAY_SAMPLES_DIR; }

std::string samples_missing_reason() {
    // With an error code, a path that cannot be examined counts as missing and does not throw.
    std::error_code ec;
    if (std::filesystem::is_directory(shared_samples_dir(), ec)) return "";
    return "the shared samples are not at " + shared_samples_dir() + " (FLICPLAY_SAMPLES_DIR)";
}

bool running_in_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

std::vector<std::string> sample_files_under(const std::string& subdir) {
    // One empty path stands for the missing samples, and sample_test_name turns it into a valid
    // name, so a test list built from this is not empty.
    if (!samples_missing_reason().empty()) return {""};
    return files_under(subdir.empty() ? shared_samples_dir() : shared_samples_dir() + "/" + subdir);
}

std::string sample_test_name(const std::string& path) {
    if (path.empty()) return "samples_missing";
    return test_name(std::filesystem::relative(path, shared_samples_dir()).string());
}

flicw::Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopened file gives no bytes, the same as an empty one.
    return flicw::Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> files_under(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list. The dot test looks at the file's own
    // name only, so files inside a dot folder are still listed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.' &&
            entry.path().filename() != "README.md")
            files.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes the list repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    // A quote cannot be escaped inside single quotes, so it closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::optional<flicw::Bytes> command_output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    flicw::Bytes out;
    uint8_t block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, pipe)) > 0;) out.insert(out.end(), block, block + n);
    // The exit status is known only now; a failing command discards all the output read so far.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

bool command_works(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<DecodedFrame> split_frames(const flicw::Bytes& out, size_t frame_bytes, size_t palette_bytes, bool bgra) {
    std::vector<DecodedFrame> frames;
    const size_t step = frame_bytes + palette_bytes;
    // An incomplete last frame is dropped: with 64000 + 1024 bytes a step, 130000 bytes give one
    // frame, as two need 130048.
    for (size_t at = 0; at + step <= out.size(); at += step) {
        DecodedFrame f;
        f.indices.assign(out.begin() + at, out.begin() + at + frame_bytes);
        f.rgb.resize(768);
        const uint8_t* pal = out.data() + at + frame_bytes;
        for (int i = 0; i < 256; ++i) {
            if (bgra) {
                f.rgb[3 * i] = pal[4 * i + 2];
                f.rgb[3 * i + 1] = pal[4 * i + 1];
                f.rgb[3 * i + 2] = pal[4 * i];
            } else {
                for (int k = 0; k < 3; ++k) f.rgb[3 * i + k] = pal[3 * i + k];
            }
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

}  // namespace

std::optional<std::vector<DecodedFrame>> ffmpeg_frames(const std::string& path, int width, int height) {
    if (!command_works("ffmpeg -version")) return std::nullopt;
    auto out = command_output("ffmpeg -v error -i " + shell_quoted(path) + " -f rawvideo -pix_fmt pal8 - 2>/dev/null");
    if (!out || out->empty()) return std::nullopt;
    // The pal8 palette is 256 native-endian ARGB words: B, G, R, A bytes here.
    return split_frames(*out, size_t(width) * height, 1024, true);
}

std::optional<std::vector<DecodedFrame>> pillow_frames(const std::string& path, int width, int height) {
    // The palette is padded with zeros or cut to 768 bytes, so every frame has the fixed step that
    // split_frames relies on.
    static const char* const script =
        "import sys\n"
        "from PIL import Image, ImageSequence\n"
        "out = sys.stdout.buffer\n"
        "for f in ImageSequence.Iterator(Image.open(sys.argv[1])):\n"
        "    out.write(bytes(f.getdata()))\n"
        "    out.write(bytes(((f.getpalette() or []) + [0] * 768)[:768]))\n";
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        // The second interpreter is tried only when the first cannot import PIL, not when decoding
        // fails.
        if (!command_works(std::string(python) + " -c 'import PIL'")) continue;
        auto out = command_output(std::string(python) + " -c " + shell_quoted(script) + " " + shell_quoted(path) +
                                  " 2>/dev/null");
        if (!out) return std::nullopt;
        return split_frames(*out, size_t(width) * height, 768, false);
    }
    return std::nullopt;
}

// Walks the chunks after the 128-byte header by their little-endian sizes. Bytes 10 00 00 00 FA F1
// at 128 give type F1FAh and put the next chunk at 144. The walk stops early when fewer than 6
// bytes are left.
std::vector<uint16_t> frame_level_types(const flicw::Bytes& file, uint16_t count) {
    std::vector<uint16_t> types;
    size_t at = 128;
    for (uint16_t i = 0; i < count && at + 6 <= file.size(); ++i) {
        const uint32_t size = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
        types.push_back(uint16_t(file[at + 4] | file[at + 5] << 8));
        // A zero size would leave the position unchanged, so the walk ends after noting that type.
        if (size == 0) break;
        at += size;
    }
    return types;
}

}  // namespace fixture
