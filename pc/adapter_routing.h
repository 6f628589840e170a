// Which adapter answers each adapter port and each page of display memory,
// and which adapter the display shows. Rebuilt when what it follows
// changes: the shown adapter (a mode change), or an adapter's decoding (a
// port write that says so, such as the VGA's I/O address select or memory
// map). Between those the bus looks the answering adapter up in a table, so
// that no access asks every adapter what it decodes.
//
// Where more than one adapter decodes a port or a page, the one on display
// answers and the others do not see the access; a real PC with both cards
// would have them fight over the bus. Where none of those is shown, the
// first fitted answers. Where none decodes, nothing answers.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "pc/adapter.h"

namespace pc {

class AdapterRouting {
public:
    // Every port any adapter of a PC claims lies in 3B0h-3DFh: the
    // monochrome range, the EGA/VGA range and the colour range.
    static constexpr uint16_t first_port = 0x3B0;
    static constexpr uint16_t port_count = 0x30;
    // Display memory, in pages of 16 KiB: finer than any window the cards
    // decode (32 KiB at the least).
    static constexpr uint32_t display_base = 0xA0000;
    static constexpr uint32_t page_bytes = 0x4000;
    static constexpr uint32_t page_count = 0x20000 / page_bytes;
    static constexpr std::size_t max_adapters = 4;

    // The adapters fitted, the first shown at power-on. They must outlive
    // the routing; a machine holds both.
    AdapterRouting(std::initializer_list<Adapter*> fitted);
    AdapterRouting(const AdapterRouting&) = delete;
    AdapterRouting& operator=(const AdapterRouting&) = delete;

    // The display shows `adapter` from now on (one of those fitted).
    void show(Adapter& adapter);
    // An adapter decodes other ports or memory now.
    void rebuild();

    Adapter& shown() const { return *shown_; }

    // The adapter that answers at `port`, or null.
    Adapter* port_owner(uint16_t port) const {
        const auto slot = uint16_t(port - first_port);
        return slot < port_count ? ports_[slot] : nullptr;
    }
    // The adapter that answers at `linear`, or null (always outside
    // A0000h-BFFFFh).
    Adapter* memory_owner(uint32_t linear) const {
        const uint32_t page = (linear - display_base) / page_bytes;
        return page < page_count ? pages_[page] : nullptr;
    }

private:
    template <class Decodes>
    Adapter* owner(Decodes decodes) const;

    std::array<Adapter*, max_adapters> fitted_{};
    std::size_t fitted_count_ = 0;
    Adapter* shown_ = nullptr;
    std::array<Adapter*, port_count> ports_{};
    std::array<Adapter*, page_count> pages_{};
};

}  // namespace pc
