// Which of a machine's adapters its display shows, by name, so that an
// expectation about it reads (and fails) as "vga" or "mono".
#pragma once
#include <string>

#include "pc/machine.h"

inline std::string shown_adapter(const pc::Machine& m) {
    const pc::Adapter* shown = &m.adapters.shown();
    if (shown == &m.vga) return "vga";
    if (shown == &m.mono) return "mono";
    return "an adapter of another machine";
}
