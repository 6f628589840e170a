// Each chunk decoder on a typical chunk body, read through the stream (its
// DOS reads included) and drawn through the row writer, as the player hands
// a chunk over.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "flic/decoders.h"
#include "tools/flic_encoders.h"

namespace {

using flicw::Bytes;

void run_decoder(benchmark::State& state, const Bytes& body, void (*decoder)(), int64_t pixels) {
    bench::install_playback_machine();
    bench::StreamOnBody stream(body);
    for (auto _ : state) {
        stream.restart();
        decoder();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
    state.counters["body_bytes"] = double(body.size());
}

int64_t changed_pixels(const Bytes& a, const Bytes& b) {
    int64_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// A whole 320x200 frame, run-length coded: the first frame of most files.
void BM_ByteRunFrame(benchmark::State& state) {
    const Bytes picture = bench::plasma_picture();
    run_decoder(state, flicw::byte_run(picture, 320, 200).body, decode_byte_run, 320 * 200);
}
BENCHMARK(BM_ByteRunFrame)->Unit(benchmark::kMicrosecond);

// The same frame when nothing repeats: every packet is a literal.
void BM_ByteRunNoiseFrame(benchmark::State& state) {
    const Bytes picture = bench::noise_picture(1);
    run_decoder(state, flicw::byte_run(picture, 320, 200).body, decode_byte_run, 320 * 200);
}
BENCHMARK(BM_ByteRunNoiseFrame)->Unit(benchmark::kMicrosecond);

// A small object moving over a still background: a few rows change.
void BM_DeltaFlcSparse(benchmark::State& state) {
    const Bytes back = bench::plasma_picture();
    const Bytes prev = bench::with_ball(back, 100, 90, 16);
    const Bytes next = bench::with_ball(back, 106, 94, 16);
    run_decoder(state, flicw::delta_flc(prev, next, 320, 200).body, decode_delta_flc, changed_pixels(prev, next));
}
BENCHMARK(BM_DeltaFlcSparse)->Unit(benchmark::kMicrosecond);

// Every pixel changes (a colour shift over the whole picture).
void BM_DeltaFlcDense(benchmark::State& state) {
    const Bytes prev = bench::plasma_picture();
    const Bytes next = bench::cycled_picture(prev);
    run_decoder(state, flicw::delta_flc(prev, next, 320, 200).body, decode_delta_flc, 320 * 200);
}
BENCHMARK(BM_DeltaFlcDense)->Unit(benchmark::kMicrosecond);

// A block of the picture redrawn: rows from the first changed to the last.
void BM_DeltaFliFrame(benchmark::State& state) {
    const Bytes prev = bench::plasma_picture();
    Bytes next = prev;
    const Bytes other = bench::plasma_picture(40);
    for (int y = 50; y < 150; ++y)
        for (int x = 60; x < 260; ++x) next[size_t(y) * 320 + size_t(x)] = other[size_t(y) * 320 + size_t(x)];
    run_decoder(state, flicw::delta_fli(prev, next, 320, 200).body, decode_delta_fli, changed_pixels(prev, next));
}
BENCHMARK(BM_DeltaFliFrame)->Unit(benchmark::kMicrosecond);

// All 256 DAC registers in one packet.
void BM_Color256Palette(benchmark::State& state) {
    std::vector<flicw::Rgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)};
    run_decoder(state, flicw::color_256_full(palette).body, decode_color_256, 256);
}
BENCHMARK(BM_Color256Palette)->Unit(benchmark::kMicrosecond);

// A whole frame stored uncompressed.
void BM_FliCopyFrame(benchmark::State& state) {
    run_decoder(state, flicw::fli_copy(bench::plasma_picture()).body, decode_fli_copy, 320 * 200);
}
BENCHMARK(BM_FliCopyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
