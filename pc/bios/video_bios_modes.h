// The video BIOS's parameter table: for each VGA mode it sets, the register
// values it loads and what it records in the BIOS data area.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

// The default colours loaded into the DAC with a mode.
enum class DefaultDac : uint8_t {
    ega64,   // 350/400/480-line colour modes and text: the EGA 64-colour set
    cga64,   // 200-line modes: CGA colours, attribute bit 4 the intensity
    mono64,  // monochrome graphics: attribute bits 3 and 4 the two levels of grey
    vga256,  // mode 13h: the 256-colour default palette
};

struct VgaModeParameters {
    uint8_t mode;
    bool text;
    uint8_t columns;
    uint8_t rows_minus_1;
    uint8_t char_height;
    uint16_t page_size;
    uint8_t misc_output;
    std::array<uint8_t, 4> seq;    // sequencer 01h-04h
    std::array<uint8_t, 25> crtc;  // CRTC 00h-18h
    std::array<uint8_t, 9> gc;     // graphics controller 00h-08h
    std::array<uint8_t, 20> ac;    // attribute controller 00h-13h
    uint8_t colour_select;         // attribute controller 14h
    DefaultDac dac;
};

// The parameters of BIOS mode `mode` (bits 0-6), or nullptr for a mode this
// VGA BIOS does not set (07h is the monochrome adapter's).
const VgaModeParameters* vga_mode_parameters(uint8_t mode);

}  // namespace pc
