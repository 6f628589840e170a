// The accesses of a run of pixels as a planar 256-colour program draws
// them, with nothing else in between: for each pixel the map mask written
// at 3C5h (the sequencer index already at 02h), then the pixel's byte
// written at segment:offset.
//
// Through out8 and write8 each access re-reads the machine's state, since
// any byte stored into a plane might, for all the compiler knows, have
// changed it. Here the state the accesses depend on is checked once: no
// trace being recorded, the map mask reachable, every offset of the segment
// going straight to the planes through the map mask alone. The accesses
// then work on values held in the run, and the machine is brought up to
// date when the run ends, exactly as the same out8 and write8 calls leave
// it. When the check fails, direct() is false and the caller makes those
// calls itself.
#pragma once
#include <cstdint>
#include "pc/machine.h"

namespace pc {

class PixelRun {
public:
    PixelRun(Machine& m, uint16_t segment) : m_(m), mask_(m.vga.seq[2]) {
        const uint32_t window_start = (uint32_t(segment) << 4) - 0xA0000;
        direct_ = !m.trace && (m.vga.seq_index & 0x07) == 0x02 && window_start < m.vga.planar_write_limit &&
                  m.vga.planar_write_limit - window_start > 0xFFFF;
        window_start_ = window_start;
    }
    ~PixelRun() {
        if (!direct_ || !mask_written_) return;
        m_.last_access = Access::other;
        ++m_.picture_generation;
        vga_write_map_mask(m_.vga, mask_);
    }
    PixelRun(const PixelRun&) = delete;
    PixelRun& operator=(const PixelRun&) = delete;

    bool direct() const { return direct_; }

    // out8(3C5h, value).
    void write_map_mask(uint8_t value) {
        mask_ = value;
        mask_written_ = true;
    }

    // write8(segment, offset, value).
    void write8(uint16_t offset, uint8_t value) {
        vga_store_planes(m_.vga, mask_ & 0x0F, uint16_t(window_start_ + offset), value);
    }

private:
    Machine& m_;
    uint32_t window_start_ = 0;
    uint8_t mask_;
    bool mask_written_ = false;
    bool direct_ = false;
};

}  // namespace pc
