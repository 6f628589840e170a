// The window's scaling of a 320x200 picture to 1280x960 (blocks of 4, rows
// stretched to 4:3): what the window does with each changed picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/window/picture_scaler.h"

namespace {

void BM_WindowScale(benchmark::State& state) {
    pc::Picture picture;
    picture.width = 320;
    picture.height = 200;
    for (int i = 0; i < 320 * 200; ++i) picture.pixels.push_back(uint8_t(i * 7 + i / 320));
    for (int i = 0; i < 256; ++i) picture.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)};
    const host::Size target{1280, 960};
    std::vector<uint32_t> surface(size_t(target.width) * size_t(target.height));
    host::PictureScaler scaler;
    for (auto _ : state) {
        scaler.scale(picture, 4, target, surface.data(), target.width);
        benchmark::DoNotOptimize(surface.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(surface.size()));
}
BENCHMARK(BM_WindowScale)->Unit(benchmark::kMicrosecond);

}  // namespace
