// A display adapter as the PC's bus sees it: the ports it claims, the
// display memory (A0000h-BFFFFh) it decodes, the picture it scans out and
// the rate it does so at. The VGA and the monochrome card are adapters; the
// bus asks an adapter what it decodes only when it rebuilds its routing
// (AdapterRouting), and from then on hands each access straight to the
// adapter that answers it.
//
// What an adapter needs of the rest of the PC (its time, the access before
// this one) comes with the call, so that it holds nothing of the machine it
// sits in and two machines never reach each other's cards.
#pragma once
#include <cstdint>

namespace pc {

struct Machine;
struct Picture;

// What a port write did besides setting the adapter's registers.
enum class PortWriteEffect : uint8_t {
    registers_only,
    decoding_changed,  // the adapter claims other ports or decodes other display memory now
    mode_change,       // a mode change addressed to the adapter: the display shows it from now on
};

class Adapter {
public:
    // Decoding, asked only while the routing is rebuilt. Display memory
    // is decoded in whole pages of AdapterRouting::page_bytes: `linear` is
    // the first address of one.
    virtual bool claims_port(uint16_t port) const = 0;
    virtual bool decodes(uint32_t linear) const = 0;

    // Ports the adapter claims. A read may change the adapter's state (a
    // status read resets a flip-flop); a peek gives the same value and
    // changes nothing.
    virtual PortWriteEffect write_port(uint16_t port, uint8_t value) = 0;
    virtual uint8_t read_port(const Machine&, uint16_t port) = 0;
    virtual uint8_t peek_port(const Machine&, uint16_t port) const = 0;

    // A port whose repeated reads are a program waiting for the beam: the
    // bus lets the host sleep until just before the next edge that
    // next_retrace_edge gives. Adapters whose status the bus does not treat
    // so keep these defaults.
    virtual bool is_retrace_status_port(uint16_t) const { return false; }
    virtual uint64_t next_retrace_edge(uint64_t pit_time) const { return pit_time; }

    // Display memory the adapter decodes, `linear` in A0000h-BFFFFh. A
    // read may change state (the VGA's latches).
    virtual void write_memory(uint32_t linear, uint8_t value) = 0;
    virtual uint8_t read_memory(uint32_t linear) = 0;

    // The picture of the adapter as its registers and memory give it now,
    // and its frames per second; neither changes any register.
    virtual void render(Picture& out) const = 0;
    virtual double refresh_rate() const = 0;

protected:
    // Adapters are parts of a machine, never owned through this interface.
    ~Adapter() = default;
};

}  // namespace pc
