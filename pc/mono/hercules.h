// A Hercules-compatible monochrome adapter: 6845 CRTC at 3B4h/3B5h (3B0h-
// 3B3h alias them), mode control 3B8h, configuration switch 3BFh, status
// 3BAh, 64 KiB at B000h. Text mode is that of the MDA: 80x25 cells of 9x14
// dots; graphics mode shows 720x348 from four interleaved banks.
#pragma once
#include <array>
#include <cstdint>
#include "pc/adapter.h"

namespace pc {

struct Machine;

// 6845 register numbers.
namespace mc6845 {
constexpr uint8_t horizontal_total = 0x00;
constexpr uint8_t horizontal_displayed = 0x01;
constexpr uint8_t horizontal_sync = 0x02;
constexpr uint8_t sync_width = 0x03;
constexpr uint8_t vertical_total = 0x04;
constexpr uint8_t vertical_adjust = 0x05;
constexpr uint8_t vertical_displayed = 0x06;
constexpr uint8_t vertical_sync = 0x07;
constexpr uint8_t interlace = 0x08;
constexpr uint8_t max_scan_line = 0x09;
constexpr uint8_t cursor_start = 0x0A;
constexpr uint8_t cursor_end = 0x0B;
constexpr uint8_t start_high = 0x0C;
constexpr uint8_t start_low = 0x0D;
constexpr uint8_t cursor_high = 0x0E;
constexpr uint8_t cursor_low = 0x0F;
constexpr uint8_t count = 18;
}  // namespace mc6845

// The ports besides the 6845's (3B0h-3B7h).
namespace herc_ports {
constexpr uint16_t mode_control = 0x3B8;
constexpr uint16_t status = 0x3BA;
constexpr uint16_t config_switch = 0x3BF;
}  // namespace herc_ports

// Mode control (3B8h) and configuration switch (3BFh) bits.
namespace herc_bits {
constexpr uint8_t graphics = 0x02;        // 3B8h
constexpr uint8_t video_enable = 0x08;    // 3B8h
constexpr uint8_t blink = 0x20;           // 3B8h: attribute bit 7 blinks (else bright background)
constexpr uint8_t page_1 = 0x80;          // 3B8h: show the second 32 KiB
constexpr uint8_t allow_graphics = 0x01;  // 3BFh
constexpr uint8_t allow_page_1 = 0x02;    // 3BFh: also maps B800h-BFFFh
}  // namespace herc_bits

struct Hercules final : Adapter {
    std::array<uint8_t, 65536> memory{};
    uint8_t crtc_index = 0;
    std::array<uint8_t, 18> crtc{};
    uint8_t mode_control = 0;
    uint8_t config_switch = 0;

    // Derived when 3B8h or 3BFh is written.
    bool graphics = false;       // 3B8h bit 1, honoured only with 3BFh bit 0
    bool video_enabled = false;  // 3B8h bit 3
    bool blink = false;          // 3B8h bit 5
    bool page_1_shown = false;   // 3B8h bit 7, honoured only with 3BFh bit 1
    bool page_1_mapped = false;  // 3BFh bit 1

    // The card on the PC's bus (hercules_adapter.cpp). Its status register
    // takes its sync bits from the time of the machine given. A write to the
    // mode control register (3B8h) is a mode change on this adapter, and
    // the configuration switch (3BFh) maps or unmaps B8000h-BFFFFh.
    bool claims_port(uint16_t port) const override;
    bool decodes(uint32_t linear) const override;
    PortWriteEffect write_port(uint16_t port, uint8_t value) override;
    uint8_t read_port(const Machine&, uint16_t port) override;
    uint8_t peek_port(const Machine&, uint16_t port) const override;
    void write_memory(uint32_t linear, uint8_t value) override;
    uint8_t read_memory(uint32_t linear) override;
    void render(Picture& out) const override;
    double refresh_rate() const override;
};

// The card as it comes out of reset: registers 0, display off.
void hercules_reset(Hercules&);

// The register files behind 3B0h-3BFh, as the card's BIOS programs them.
// Reads change nothing on this card; the status register (3BAh) reads as it
// stands at PC time `pit_time`.
void hercules_write_port(Hercules&, uint16_t port, uint8_t value);
uint8_t hercules_peek_port(const Hercules&, uint16_t port, uint64_t pit_time);

// Status register 3BAh at PC time `pit_time`: bit 0 set outside the
// displayed part of a scan line, bit 7 clear during vertical sync (inverted
// against the VGA's 3DAh bit 3), bit 3 (video dot) read as 0.
uint8_t hercules_status(const Hercules&, uint64_t pit_time);

// CPU access to display memory, `linear` in B0000h-BFFFFh. B0000h-B7FFFh
// are the first 32 KiB; B8000h-BFFFFh reach the second only while 3BFh
// bit 1 maps it (otherwise nothing answers: writes vanish, reads give FFh).
bool hercules_decodes(const Hercules&, uint32_t linear);

// Frame rate the 6845 timing gives (16.257 MHz dot clock, 9 dots per
// character clock in text mode, 16 in graphics mode).
double hercules_refresh_rate(const Hercules&);

// INT 10h function 00h with mode 07h on this adapter: MDA 80x25 text timing,
// the text page cleared to 0720h unless AL bit 7, the BIOS data area as a
// BIOS leaves it for mode 07h, and the display switched to this adapter.
void bios_set_mode_mono_text(Machine&, uint8_t al);

}  // namespace pc
