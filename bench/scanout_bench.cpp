// The scanout of the mode-20 picture as the VGA shows it, and its colours
// looked up in the DAC palette: what a display does with each frame end.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "pc/picture.h"
#include "video/row_output.h"

namespace {

void BM_ScanoutToRgb(benchmark::State& state) {
    bench::install_playback_machine();
    const flicw::Bytes picture = bench::plasma_picture();
    for (int y = 0; y < bench::screen_height; ++y) {
        std::copy_n(picture.begin() + y * bench::screen_width, bench::screen_width, RowBuffer);
        locate_row(uint16_t(y));
        store_pixels(0, bench::screen_width);
    }
    pc::Picture out;
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        pc::render_picture(pc::machine(), out);
        rgb.resize(out.pixels.size() * 3);
        uint8_t* dst = rgb.data();
        for (uint8_t index : out.pixels) {
            const pc::Rgb& c = out.palette[index];
            *dst++ = c.r;
            *dst++ = c.g;
            *dst++ = c.b;
        }
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.pixels.size()));
    state.counters["width"] = out.width;
    state.counters["height"] = out.height;
}
BENCHMARK(BM_ScanoutToRgb)->Unit(benchmark::kMicrosecond);

}  // namespace
