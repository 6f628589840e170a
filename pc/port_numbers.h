// The display adapters' I/O ports, by the numbers the program, the virtual
// BIOS and the adapters share. The VGA's CRTC and input status answer at
// 3Dxh while its misc output register selects colour addressing and at the
// monochrome numbers 3Bxh otherwise; the monochrome card has only the 3Bxh
// ones.
#pragma once
#include <cstdint>

namespace pc::port {

// VGA
constexpr uint16_t attribute = 0x3C0;  // index and data in turn, by the flip-flop that 3DAh resets
constexpr uint16_t attribute_read = 0x3C1;
constexpr uint16_t misc_output = 0x3C2;  // written here, read back at 3CCh
constexpr uint16_t sequencer_index = 0x3C4;
constexpr uint16_t sequencer_data = 0x3C5;
constexpr uint16_t dac_mask = 0x3C6;
constexpr uint16_t dac_read_index = 0x3C7;
constexpr uint16_t dac_write_index = 0x3C8;
constexpr uint16_t dac_data = 0x3C9;
constexpr uint16_t feature_control_read = 0x3CA;
constexpr uint16_t misc_output_read = 0x3CC;
constexpr uint16_t graphics_index = 0x3CE;
constexpr uint16_t graphics_data = 0x3CF;
constexpr uint16_t crtc_index = 0x3D4;
constexpr uint16_t crtc_data = 0x3D5;
constexpr uint16_t input_status_1 = 0x3DA;
constexpr uint8_t vertical_retrace_bit = 0x08;  // in input status 1: the beam is in vertical retrace

// Monochrome: the MDA/Hercules card, and the VGA's CRTC and input status
// under mono addressing
constexpr uint16_t mono_crtc_index = 0x3B4;
constexpr uint16_t mono_crtc_data = 0x3B5;
constexpr uint16_t mono_mode_control = 0x3B8;
constexpr uint16_t mono_status = 0x3BA;
constexpr uint16_t mono_config_switch = 0x3BF;

}  // namespace pc::port
