#include "web/browser_display.h"

#include <emscripten.h>

#include <algorithm>

namespace web {

namespace {

// Frame ends may come far faster than the browser draws (the virtual clock
// has no waits); those between two of its frames would never be seen.
constexpr int64_t present_interval_ns = 8'000'000;
// A wait is slept in slices, so that a key (a pause, say) is taken while
// the PC runs slowly and a single wait lasts long.
constexpr int64_t wait_slice_ns = 20'000'000;
// The last moments of a wait are the PC's to sleep exactly.
constexpr int64_t pc_own_sleep_ns = 1'000'000;

// The canvas draws straight from the wasm heap. The heap's buffer is
// replaced when memory grows, so the ImageData over it is made again then.
// clang-format off
EM_JS(void, canvas_put_picture, (const uint32_t* rgba, int width, int height), {
    const canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        Module.canvasImage = null;
        if (Module.onPictureSize) Module.onPictureSize(width, height);
    }
    const image = Module.canvasImage;
    if (!image || image.data.buffer !== HEAPU8.buffer || Module.canvasImageAt !== rgba) {
        Module.canvasImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        Module.canvasImageAt = rgba;
    }
    if (!Module.canvasContext) Module.canvasContext = canvas.getContext('2d');
    Module.canvasContext.putImageData(Module.canvasImage, 0, 0);
    if (!Module.firstPresentAt) Module.firstPresentAt = performance.now();
});
// clang-format on

}  // namespace

void BrowserDisplay::present(const pc::Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return;
    std::array<uint32_t, 256> colour;
    for (size_t i = 0; i < colour.size(); ++i) {
        const pc::Rgb& c = picture.palette[i];
        colour[i] = 0xFF000000u | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | c.r;  // little-endian R, G, B, A
    }
    rgba_.resize(picture.pixels.size());
    std::transform(picture.pixels.begin(), picture.pixels.end(), rgba_.begin(),
                   [&](uint8_t index) { return colour[index]; });
    canvas_put_picture(rgba_.data(), picture.width, picture.height);
    last_present_ns_ = time_.monotonic_ns();
}

void BrowserDisplay::show(const pc::Picture& picture) {
    if (time_.monotonic_ns() - last_present_ns_ >= present_interval_ns) present(picture);
    time_.yield_if_due();
}

void BrowserDisplay::pump_input(host::InputSink& sink) {
    while (key_tail_ != key_head_) sink.key_typed(keys_[key_tail_++ % keys_.size()]);
}

void BrowserDisplay::wait_until(pc::Machine& m, uint64_t pit_deadline, host::InputSink& sink) {
    // The program changes nothing while it waits: one picture serves the
    // whole wait.
    pc::render_picture(m, waiting_);
    decorate(waiting_);
    present(waiting_);
    while (true) {
        pump_input(sink);
        if (sink.hold_requested()) return;
        // Host time, which runs slower or faster than PC time at another speed.
        const std::optional<int64_t> left = pc::host_ns_until(m, pit_deadline);
        if (!left || *left < pc_own_sleep_ns) return;
        time_.sleep_until(time_.monotonic_ns() + std::min(*left - pc_own_sleep_ns, wait_slice_ns));
    }
}

void BrowserDisplay::rest(int64_t ns) { time_.sleep_until(time_.monotonic_ns() + ns); }

void BrowserDisplay::type(uint16_t bios_key) {
    if (key_head_ - key_tail_ < keys_.size()) keys_[key_head_++ % keys_.size()] = bios_key;
}

}  // namespace web
