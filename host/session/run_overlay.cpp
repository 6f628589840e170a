#include "host/session/run_overlay.h"

#include <cstdio>

#include "pc/fonts/fonts.h"

namespace host {

namespace {

int brightness(const pc::Rgb& c) { return 2 * c.r + 5 * c.g + c.b; }

}  // namespace

std::string speed_text(double speed) {
    char buffer[16];
    if (speed >= 1)
        std::snprintf(buffer, sizeof buffer, "x%g", speed);
    else
        std::snprintf(buffer, sizeof buffer, "x1/%g", 1 / speed);
    return buffer;
}

std::string overlay_text(const OverlayFacts& f) {
    std::string text = "F " + std::to_string(f.frame_ends) + " R " + std::to_string(f.rewinds) + " T " +
                       std::to_string(f.ticks) + " " + speed_text(f.speed);
    if (f.files > 1) text += " file " + std::to_string(f.file + 1) + "/" + std::to_string(f.files);
    if (f.paused) text += " PAUSED";
    return text;
}

void draw_overlay(pc::Picture& picture, const std::string& text) {
    if (picture.width <= 0 || picture.height <= 0 || text.empty()) return;
    // The palette is the program's; pick the entries that read best.
    uint8_t light = 0, dark = 0;
    for (int i = 1; i < 256; ++i) {
        if (brightness(picture.palette[i]) > brightness(picture.palette[light])) light = uint8_t(i);
        if (brightness(picture.palette[i]) < brightness(picture.palette[dark])) dark = uint8_t(i);
    }
    constexpr int margin = 1;
    int box_w = int(text.size()) * 8 + 2 * margin, box_h = 8 + 2 * margin;
    for (int y = 0; y < box_h && y < picture.height; ++y) {
        for (int x = 0; x < box_w && x < picture.width; ++x) {
            int cx = x - margin, cy = y - margin;
            bool ink = false;
            if (cx >= 0 && cy >= 0 && cy < 8 && cx < int(text.size()) * 8) {
                uint8_t row = pc::font_8x8[uint8_t(text[size_t(cx / 8)])][cy];
                ink = (row >> (7 - cx % 8)) & 1;  // the leftmost dot is the high bit
            }
            picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = ink ? light : dark;
        }
    }
}

}  // namespace host
