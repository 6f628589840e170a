#include "video/mode_table.h"

namespace {
using S = SetupPath;
constexpr DisplayClass none = DisplayClass::none;
constexpr DisplayClass planar = DisplayClass::planar_256;
}  // namespace

// Modes 24-29 count page_size in 64 KiB banks; all others in bytes (per
// plane in the planar modes). Modes 8 and 10 carry full rows although no
// mode set copies them.
const ModeRow ModeTable[mode_count] = {
    // setup                    class   colours  bytes/row  segment  page    height
    {S::setup_bios, none, 0, 0, 0xB800, 2048, 25},                // 0: 40x25 text
    {S::setup_bios, none, 0, 0, 0xB800, 2048, 25},                // 1: 40x25 text
    {S::setup_bios, none, 0, 0, 0xB800, 4096, 25},                // 2: 80x25 text
    {S::setup_bios, none, 0, 0, 0xB800, 4096, 25},                // 3: 80x25 text
    {S::setup_bios_rom_font, none, 4, 80, 0xB800, 16384, 200},    // 4: 320x200
    {S::setup_bios_rom_font, none, 4, 80, 0xB800, 16384, 200},    // 5: 320x200
    {S::setup_bios_rom_font, none, 2, 80, 0xB800, 16384, 200},    // 6: 640x200
    {S::setup_bios, none, 0, 0, 0xB000, 4096, 25},                // 7: 80x25 text
    {S::setup_none, none, 16, 80, 0xB800, 16384, 200},            // 8: 160x200
    {S::setup_bios_rom_font, none, 16, 160, 0xB800, 32768, 200},  // 9: 320x200
    {S::setup_none, none, 4, 160, 0xB800, 32768, 200},            // 10: 640x200
    {S::setup_mono_graphics, none, 2, 90, 0xB000, 32768, 348},    // 11: 720x348
    {S::setup_mono_graphics, none, 4, 90, 0xB000, 32768, 200},    // 12: 320x200
    {S::setup_bios, none, 16, 40, 0xA000, 8192, 200},             // 13: 320x200
    {S::setup_bios, none, 16, 80, 0xA000, 16384, 200},            // 14: 640x200
    {S::setup_bios, none, 8, 80, 0xA000, 32768, 350},             // 15: 640x350
    {S::setup_bios, none, 16, 80, 0xA000, 32768, 350},            // 16: 640x350
    {S::setup_bios, none, 2, 80, 0xA000, 38400, 480},             // 17: 640x480
    {S::setup_bios, none, 16, 80, 0xA000, 38400, 480},            // 18: 640x480
    {S::setup_bios, none, 256, 320, 0xA000, 64000, 200},          // 19: 320x200
    {S::setup_planar, planar, 256, 80, 0xA000, 16000, 200},       // 20: 320x200
    {S::setup_planar, planar, 256, 80, 0xA000, 32000, 400},       // 21: 320x400
    {S::setup_planar, planar, 256, 80, 0xA000, 19200, 240},       // 22: 320x240
    {S::setup_planar, planar, 256, 80, 0xA000, 38400, 480},       // 23: 320x480
    {S::setup_extended, none, 256, 640, 0xA000, 4, 400},          // 24: 640x400
    {S::setup_extended, none, 256, 640, 0xA000, 8, 480},          // 25: 640x480
    {S::setup_extended, none, 256, 800, 0xA000, 8, 600},          // 26: 800x600
    {S::setup_extended, none, 256, 1024, 0xA000, 12, 768},        // 27: 1024x768
    {S::setup_extended, none, 16, 100, 0xA000, 1, 600},           // 28: 800x600
    {S::setup_extended, none, 16, 128, 0xA000, 2, 768},           // 29: 1024x768
};
