// Whether the program has drawn since it last opened a file or set the
// display mode: a write to display memory or to the adapter's ports (the
// DAC's colours among them) between two of its service calls. The program
// sets the mode and its registers before it opens the animation, so what
// it writes after the open is the animation's chunks. A frame end before
// any chunk drew or set colours (a leading prefix chunk's) shows only the
// mode set's black; a recording starts at the first picture the
// animation drew.
#pragma once
#include <cstdint>
#include "pc/host_link.h"
#include "pc/machine.h"

namespace host {

class DisplayWrites {
public:
    // At the entry of every service call the host hears of.
    void before_service(const pc::Machine& m, pc::Service service);
    bool drawn() const { return drawn_; }

private:
    // The picture generation moves at every display write and at the entry
    // of a service that may change the picture; moves beyond those entries
    // are the program's own writes.
    uint64_t generation_ = 0;
    bool drawn_ = false;
};

}  // namespace host
