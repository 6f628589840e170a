#include "tools/demo_animation.h"

#include <cmath>

#include "tools/flic_encoders.h"

namespace flicw {
namespace {

constexpr int W = 320;
constexpr int H = 200;
constexpr int cycle_colors = 192;  // indices 0..191 are cycled
constexpr int ball_base = 224;     // 16 shades of the ball
constexpr double pi = 3.14159265358979323846;

uint8_t level(double v) {  // 0..1 to a 6-bit DAC level
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    return uint8_t(std::lround(v * 63));
}

// A smooth rainbow over the cycled indices, then the ball's shades.
std::vector<Rgb> base_palette(double hue_shift) {
    std::vector<Rgb> pal(256, Rgb{0, 0, 0});
    for (int i = 0; i < cycle_colors; ++i) {
        double t = 2 * pi * (i / double(cycle_colors) + hue_shift);
        pal[i] = {level(0.5 + 0.5 * std::sin(t)), level(0.5 + 0.5 * std::sin(t + 2.1)),
                  level(0.5 + 0.5 * std::sin(t + 4.2))};
    }
    for (int i = 0; i < 16; ++i) pal[ball_base + i] = {level(1.0 - i / 20.0), level(0.9 - i / 18.0), level(0.2)};
    pal[255] = {63, 63, 63};
    return pal;
}

// The palette shifted by `step` entries over the cycled range, as a 6-bit
// table; COLOR_256 wants 8-bit components, so callers scale.
std::vector<Rgb> cycled(const std::vector<Rgb>& pal, int step) {
    std::vector<Rgb> out = pal;
    for (int i = 0; i < cycle_colors; ++i) out[i] = pal[(i + step) % cycle_colors];
    return out;
}

std::vector<Rgb> to_8bit(std::vector<Rgb> pal) {
    for (Rgb& c : pal)
        for (uint8_t& v : c) v = uint8_t((v << 2) | (v >> 4));
    return pal;
}

Bytes plasma() {
    Bytes px(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double v = std::sin(x / 23.0) + std::sin(y / 17.0) + std::sin((x + y) / 31.0) +
                       std::sin(std::hypot(x - 160.0, y - 100.0) / 13.0);
            px[y * W + x] = uint8_t(int((v + 4) / 8 * cycle_colors * 2) % cycle_colors);
        }
    return px;
}

Bytes rings() {
    Bytes px(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double r = std::hypot(x - 160.0, (y - 100.0) * 1.2);
            double a = std::atan2(y - 100.0, x - 160.0);
            px[y * W + x] = uint8_t(int(r * 1.5 + a * 30.0 / pi + 600) % cycle_colors);
        }
    return px;
}

// The VGA's 320x200 fills a 4:3 screen, so each pixel shows 1.2 times
// taller than wide: the ball is drawn 1.2 times wider than tall in pixels
// to look round on the monitor. `radius` is its half width.
void draw_ball(Bytes& px, double cx, double cy, double radius) {
    const double rx = radius, ry = radius / 1.2;
    for (int y = int(cy - ry); y <= int(cy + ry); ++y)
        for (int x = int(cx - rx); x <= int(cx + rx); ++x) {
            if (x < 0 || y < 0 || x >= W || y >= H) continue;
            double dx = (x - cx) / rx, dy = (y - cy) / ry;
            if (dx * dx + dy * dy > 1) continue;
            // Lit from the upper left.
            double light = std::hypot(dx + 0.4, dy + 0.4) / 1.5;
            px[y * W + x] = uint8_t(ball_base + std::min(15, int(light * 16)));
        }
}

double bounce(int k, double period, double lo, double hi) {
    double t = std::fmod(k / period, 2.0);
    if (t > 1) t = 2 - t;
    return lo + (hi - lo) * t;
}

Frame frame_of(std::vector<Chunk> chunks) {
    Frame f;
    f.chunks = std::move(chunks);
    return f;
}

}  // namespace

Bytes make_demo_flc() {
    FlicFile file;
    file.header.magic = flc_magic;
    file.header.width = W;
    file.header.height = H;
    file.header.speed = 70;  // one timer tick per frame, about 18 frames a second

    const std::vector<Rgb> pal = base_palette(0.0);
    const Bytes scene_a = plasma();
    const Bytes scene_b = rings();
    const int frames = 220;
    const int scene_change = 120;

    Bytes first;
    Bytes prev;
    for (int k = 0; k < frames; ++k) {
        const bool in_b = k >= scene_change;
        Bytes next = in_b ? scene_b : scene_a;
        draw_ball(next, bounce(k, 37, 24, W - 25), bounce(k, 23, 24, H - 25), 20);
        if (in_b) draw_ball(next, bounce(k, 29, W - 40, 30), bounce(k, 41, 30, H - 31), 12);

        std::vector<Chunk> chunks;
        if (k == 0) {
            chunks.push_back(color_256_full(to_8bit(pal)));
            chunks.push_back(byte_run(next, W, H));
            first = next;
        } else if (k == scene_change) {
            // A new scene: clear, then the whole picture run-length coded.
            chunks.push_back(black());
            chunks.push_back(byte_run(next, W, H));
        } else if (k % 25 == 0 && next == prev) {
            // nothing changes: an empty frame
        } else {
            // Cycle the colours: scene A shifts them all in one packet; scene
            // B turns two halves in opposite directions, two packets with skips.
            if (!in_b) {
                std::vector<Rgb> c = to_8bit(cycled(pal, k));
                chunks.push_back(
                    color_256({ColorPacket{0, std::vector<Rgb>(c.begin(), c.begin() + cycle_colors), {}}}));
            } else {
                std::vector<Rgb> low(96), high(96);
                for (int i = 0; i < 96; ++i) {
                    low[i] = to_8bit({pal[(i + k) % 96]})[0];
                    high[i] = to_8bit({pal[96 + (i + 96 - k % 96) % 96]})[0];
                }
                chunks.push_back(color_256({ColorPacket{0, low, {}}, ColorPacket{0, high, {}}}));
            }
            chunks.push_back(delta_flc(prev, next, W, H));
        }
        file.add_frame(frame_of(std::move(chunks)));
        prev = next;
    }
    // The ring frame leads from the last picture back to the first.
    file.add_ring_frame(frame_of({color_256_full(to_8bit(pal)), delta_flc(prev, first, W, H)}));
    return file.bytes();
}

Bytes make_demo_fli() {
    FlicFile file;
    file.header.magic = fli_magic;
    file.header.width = W;
    file.header.height = H;
    file.header.speed = 5;  // 5/70 s: one timer tick

    const std::vector<Rgb> pal = base_palette(0.25);
    const Bytes scene = rings();
    Bytes prev;
    for (int k = 0; k < 120; ++k) {
        Bytes next = scene;
        draw_ball(next, bounce(k, 31, 30, W - 31), bounce(k, 19, 30, H - 31), 26);
        std::vector<Chunk> chunks;
        if (k == 0) {
            chunks.push_back(color_64_full(pal));
            chunks.push_back(byte_run(next, W, H));
        } else {
            if (k % 4 == 0) chunks.push_back(color_64_full(cycled(pal, k / 4)));
            chunks.push_back(delta_fli(prev, next, W, H));
        }
        file.add_frame(frame_of(std::move(chunks)));
        prev = next;
    }
    return file.bytes();
}

}  // namespace flicw
