// The innermost paths of playback: fetch_byte over the input buffer and
// store_pixels into planar display memory, one map-mask write per pixel.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "flic/flic_stream.h"
#include "video/row_output.h"

namespace {

// fetch_byte through `loads` whole 4096-byte buffer loads, the refills
// (DOS reads of the file) included, as a decoder reads a chunk.
void BM_FetchByte(benchmark::State& state) {
    bench::install_playback_machine();
    const size_t bytes = size_t(state.range(0)) * 4096;
    flicw::Bytes body(bytes);
    for (size_t i = 0; i < bytes; ++i) body[i] = uint8_t(i * 7);
    bench::StreamOnBody stream(body);
    for (auto _ : state) {
        stream.restart();
        uint32_t sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum += fetch_byte();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FetchByte)->ArgName("loads")->Arg(1)->Arg(16);

// store_pixels of runs of n pixels from staggered columns (every plane
// first in turn), over the rows of the screen, as the delta decoders store
// their packets.
void BM_StorePixels(benchmark::State& state) {
    bench::install_playback_machine();
    const auto n = uint16_t(state.range(0));
    for (uint16_t i = 0; i < n; ++i) RowBuffer[i] = uint8_t(i * 3 + 1);
    // Positions worked out beforehand, so that the loop times the stores.
    struct Place {
        uint16_t row, column;
    };
    std::vector<Place> places(1024);
    for (size_t i = 0; i < places.size(); ++i) {
        places[i].row = uint16_t(i % bench::screen_height);
        places[i].column = n < bench::screen_width ? uint16_t(i * 7 % (bench::screen_width - n + 1)) : 0;
    }
    size_t at = 0;
    for (auto _ : state) {
        const Place& p = places[at];
        at = (at + 1) & (places.size() - 1);
        locate_row(p.row);
        store_pixels(p.column, n);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_StorePixels)->ArgName("pixels")->Arg(1)->Arg(8)->Arg(64)->Arg(320);

}  // namespace
