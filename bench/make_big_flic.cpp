// Writes an FLC of at least a given size, frame by frame, so that a file of
// hundreds of megabytes never has to be held in memory: a palette, then
// BYTE_RUN frames of a moving plasma with a FLI_COPY frame of noise every
// eighth frame. Used to show that playback memory does not grow with the file.
//
//   make_big_flic FILE BYTES
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

constexpr int W = 320;
constexpr int H = 200;

flicw::Bytes plasma(int phase) {
    flicw::Bytes px(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double v = std::sin((x + phase) / 23.0) + std::sin(y / 17.0) + std::sin((x + y) / 31.0);
            px[size_t(y) * W + size_t(x)] = uint8_t(int((v + 3) / 6 * 255) & 0xFF);
        }
    return px;
}

bool put(std::FILE* f, const flicw::Bytes& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_big_flic FILE BYTES\n");
        return 2;
    }
    const uint64_t target = std::strtoull(argv[2], nullptr, 10);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    flicw::Header header;
    header.magic = flicw::flc_magic;
    header.speed = 0;
    uint64_t size = 128;
    uint32_t second_frame = 0;
    uint16_t frames = 0;
    bool ok = put(f, flicw::Bytes(128, 0));

    std::vector<flicw::Rgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 5) & 0xFF)};
    // At most 65535 frames fit the header's count.
    while (ok && (size < target || frames == 0) && frames < 0xFFFF) {
        std::vector<flicw::Chunk> chunks;
        if (frames == 0) chunks.push_back(flicw::color_256_full(palette));
        if (frames % 8 == 7) {
            chunks.push_back(flicw::fli_copy(bench::noise_picture(frames)));
        } else {
            chunks.push_back(flicw::byte_run(plasma(frames), W, H));
        }
        const flicw::Bytes frame = flicw::frame_bytes(flicw::frame(chunks));
        ok = put(f, frame);
        if (frames == 0) second_frame = uint32_t(size + frame.size());
        size += frame.size();
        ++frames;
    }
    header.frames = frames;
    ok = ok && std::fseek(f, 0, SEEK_SET) == 0 &&
         put(f, flicw::header_bytes(header, uint32_t(size), frames, 128, second_frame));
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%s: %llu bytes, %u frames\n", argv[1], static_cast<unsigned long long>(size), unsigned(frames));
    return 0;
}
