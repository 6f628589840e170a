// The terminal display's draw of a changing 320x200 picture (the demo's
// plasma shifting every frame) at 80x24 and 200x60, at each colour depth:
// each half cell the mean of the pixels it covers, mapped to the
// terminal's palette, and the bytes for the cells that changed.
#include <benchmark/benchmark.h>

#include <string>

#include "host/terminal/terminal_canvas.h"

namespace {

pc::Picture moving_picture(int frame) {
    pc::Picture picture;
    picture.width = 320;
    picture.height = 200;
    picture.pixels.resize(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture.pixels[size_t(y * 320 + x)] = uint8_t((x + frame) * 3 + y);
    for (int i = 0; i < 256; ++i) picture.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)};
    return picture;
}

void BM_TerminalDraw(benchmark::State& state) {
    const auto depth = host::ColourDepth(state.range(0));
    const int columns = int(state.range(1)), rows = int(state.range(2));
    pc::Picture pictures[2] = {moving_picture(0), moving_picture(1)};
    host::TerminalCanvas canvas;
    canvas.set_depth(depth);
    canvas.resize(columns, rows, true, true);
    size_t bytes = 0;
    int i = 0;
    for (auto _ : state) {
        std::string out = canvas.draw(pictures[i++ & 1], "F 1 R 0 T 1 x1");
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_draw"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_TerminalDraw)
    ->ArgNames({"depth", "columns", "rows"})
    ->Args({int(host::ColourDepth::truecolour), 80, 24})
    ->Args({int(host::ColourDepth::xterm256), 80, 24})
    ->Args({int(host::ColourDepth::ansi16), 80, 24})
    ->Args({int(host::ColourDepth::truecolour), 200, 60})
    ->Args({int(host::ColourDepth::xterm256), 200, 60})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
