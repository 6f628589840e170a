// The display modes the system knows, one row per mode number.
#pragma once
#include <cstdint>

using ModeNumber = int16_t;

enum class SetupPath : uint8_t {
    setup_bios,
    setup_bios_rom_font,
    setup_mono_graphics,
    setup_planar,
    setup_extended,
    setup_none,
};

enum class DisplayClass : uint8_t {
    none,        // no row output
    planar_256,  // four planes; pixel x of a row in plane x mod 4 at byte x / 4
};

struct ModeRow {
    SetupPath setup;
    DisplayClass display_class;
    uint16_t color_count;
    uint16_t bytes_per_row;
    uint16_t page_segment;
    uint16_t page_size;
    int16_t screen_height;
};

constexpr int mode_count = 30;
extern const ModeRow ModeTable[mode_count];
