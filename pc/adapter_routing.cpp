/*
 * Turns the adapters' own answers about decoding into two lookup tables. Construction and each
 * change of the shown adapter end in a full rebuild, which stores one owner or null per port and
 * page.
 */
#include "pc/adapter_routing.h"

#include <algorithm>

#include "pc/check.h"

namespace pc {

AdapterRouting::AdapterRouting(std::initializer_list<Adapter*> fitted) {
    // Bounds the copy into the four slots of fitted_ and guarantees a first adapter to show.
    FLICPLAY_CHECK(fitted.size() >= 1 && fitted.size() <= max_adapters);
    std::copy(fitted.begin(), fitted.end(), fitted_.begin());
    fitted_count_ = fitted.size();
    // Set before rebuild(), because owner() dereferences shown_ first.
    shown_ = fitted_[0];
    rebuild();
}

void AdapterRouting::show(Adapter& adapter) {
    FLICPLAY_CHECK(std::find(fitted_.begin(), fitted_.begin() + fitted_count_, &adapter) !=
                   fitted_.begin() + fitted_count_);
    shown_ = &adapter;
    rebuild();
}

// The shown adapter where it decodes, else the first fitted that does.
template <class Decodes>
Adapter* AdapterRouting::owner(Decodes decodes) const {
    if (decodes(*shown_)) return shown_;
    for (std::size_t i = 0; i < fitted_count_; ++i) {
        if (decodes(*fitted_[i])) return fitted_[i];
    }
    return nullptr;
}

void AdapterRouting::rebuild() {
    for (uint16_t slot = 0; slot < port_count; ++slot) {
        const auto port = uint16_t(first_port + slot);
        ports_[slot] = owner([port](const Adapter& a) { return a.claims_port(port); });
    }
    for (uint32_t page = 0; page < page_count; ++page) {
        // Page 6, for example, gives A0000h + 6 * 4000h = B8000h, and the answer there stands for
        // the whole page.
        const uint32_t linear = display_base + page * page_bytes;
        pages_[page] = owner([linear](const Adapter& a) { return a.decodes(linear); });
    }
}

}  // namespace pc
