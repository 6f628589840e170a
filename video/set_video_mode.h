// Switching the display into a mode and bringing VideoState in line with it.
#pragma once
#include <cstdint>
#include "video/mode_table.h"

int16_t set_video_mode(ModeNumber mode);
void load_dac_block(uint8_t first, uint16_t count, const uint8_t* entries);
void reset_graphics_font_vector();

// Steps of set_video_mode, one per set-up path.
void setup_planar();
void setup_bios();
void setup_bios_rom_font();
void setup_mono_graphics();
void setup_extended();
void common_completion();
