/*
 * Turns the facts of a run into status text and draws that text and a timeline bar straight into a
 * paletted picture. The text functions only build strings; the drawing ones overwrite palette
 * indices in the pixels and leave the palette alone, so both colours come from entries it already
 * holds. The two text lines take rows 0-9 and 10-19, and a later draw covers an earlier one.
 */
#include "host/session/run_overlay.h"

#include <algorithm>
#include <cstdio>

#include "pc/fonts/fonts.h"

namespace host {

namespace {

// Green weighs most, as the eye sees it; the sum is only compared, so it is not scaled back.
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

std::string position_text(const OverlayFacts& f) {
    std::string text = "pass " + std::to_string(f.pass) + " frame " + std::to_string(f.in_pass);
    if (f.pass_length) text += "/" + std::to_string(f.pass_length);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " %.1fs", f.seconds);
    return text + seconds;
}

namespace {

struct Inks {
    uint8_t light = 0, dark = 0;
};

// The palette is the program's; pick the entries that read best.
Inks inks_of(const pc::Picture& picture) {
    Inks inks;
    // Both inks begin at entry 0, so the search starts at 1; on a tie the lower index stays.
    for (int i = 1; i < 256; ++i) {
        if (brightness(picture.palette[i]) > brightness(picture.palette[inks.light])) inks.light = uint8_t(i);
        if (brightness(picture.palette[i]) < brightness(picture.palette[inks.dark])) inks.dark = uint8_t(i);
    }
    return inks;
}

void draw_text_line(pc::Picture& picture, const std::string& text, int top) {
    if (picture.width <= 0 || picture.height <= 0 || text.empty()) return;
    const Inks inks = inks_of(picture);
    const uint8_t light = inks.light, dark = inks.dark;
    constexpr int margin = 1;
    // Three characters make a box of 26 by 10 dots.
    int box_w = int(text.size()) * 8 + 2 * margin, box_h = 8 + 2 * margin;
    for (int y = top; y < top + box_h && y < picture.height; ++y) {
        for (int x = 0; x < box_w && x < picture.width; ++x) {
            // Negative in the left and top margin, hence the tests before the font is indexed.
            int cx = x - margin, cy = y - top - margin;
            bool ink = false;
            if (cx >= 0 && cy >= 0 && cy < 8 && cx < int(text.size()) * 8) {
                uint8_t row = pc::font_8x8[uint8_t(text[size_t(cx / 8)])][cy];
                ink = (row >> (7 - cx % 8)) & 1;  // the leftmost dot is the high bit
            }
            picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = ink ? light : dark;
        }
    }
}

}  // namespace

void draw_overlay(pc::Picture& picture, const std::string& text) { draw_text_line(picture, text, 0); }

void draw_position_line(pc::Picture& picture, const std::string& text) { draw_text_line(picture, text, 10); }

double timeline_fraction(const OverlayFacts& f, uint32_t furthest) {
    const uint32_t span = f.pass_length ? f.pass_length : std::max(furthest, 1u);
    const uint32_t at = f.pass_length ? f.in_pass : f.frame_ends;
    // Frame ends count from 1, so the first gives 0 and the last 1: 17 of 40 is 16/39, about 0.41.
    // A span of 1 would divide by zero, and `at` 0 would wrap around.
    return span <= 1 ? 1.0 : double(at > 0 ? at - 1 : 0) / double(span - 1);
}

void draw_timeline(pc::Picture& picture, double fraction) {
    if (picture.width <= 0 || picture.height < timeline_rows) return;
    const Inks inks = inks_of(picture);
    // Rounded to the nearest column: 0.41 of 320 fills 131.
    const int filled = int(fraction * picture.width + 0.5);
    for (int y = picture.height - timeline_rows; y < picture.height; ++y) {
        uint8_t* row = &picture.pixels[size_t(y) * size_t(picture.width)];
        for (int x = 0; x < picture.width; ++x) row[x] = x < filled ? inks.light : inks.dark;
    }
}

}  // namespace host
