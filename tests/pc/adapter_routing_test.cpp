// Which adapter answers where both cards may decode (ports 3B4h/3B5h/3BAh
// with the VGA on mono I/O addressing, B0000h and B8000h), as the shown
// adapter and the cards' decoding change between one access and the
// next; and two machines alive at once, each reaching only its own cards.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/picture.h"
#include "pc/ports.h"
#include "pc/services.h"
#include "pc/bios/video_bios.h"
#include "support/shown_adapter.h"

namespace {

pc::Config virtual_pc(uint8_t start_mode) {
    pc::Config config;
    config.clock = pc::ClockKind::virtual_time;
    config.start_mode = start_mode;
    return config;
}

// ---- probes: who saw an access ----

// A CRTC index written at `port`: the card whose index register took it.
std::string index_write_reaches(uint16_t port) {
    pc::Machine& m = pc::machine();
    m.vga.crtc_index = 0x01;
    m.mono.crtc_index = 0x01;
    pc::out8(port, 0x0E);
    if (m.vga.crtc_index == 0x0E) return "vga";
    if (m.mono.crtc_index == 0x0E) return "mono";
    return "none";
}

// A status read at `port`: the VGA's read marks its input status 1 as the
// last access; the mono card's status never reads FFh, an undriven bus does.
std::string status_read_reaches(uint16_t port) {
    pc::Machine& m = pc::machine();
    m.vga.status_read_last = false;
    const uint8_t value = pc::in8(port);
    if (m.vga.status_read_last) return "vga";
    return value != 0xFF ? "mono" : "none";
}

// Two bytes written in turn at `linear`: the card whose memory either
// changed (the first may find its value already there). The VGA's planes
// are compared whole, since where a byte lands depends on its addressing.
struct MemoryImage {
    explicit MemoryImage(const pc::Machine& m) : planes(new Planes(m.vga.planes)), mono(m.mono.memory) {}
    using Planes = decltype(pc::Vga::planes);
    std::unique_ptr<Planes> planes;
    decltype(pc::Hercules::memory) mono;
};

std::string byte_write_reaches(uint32_t linear) {
    pc::Machine& m = pc::machine();
    bool vga = false, mono = false;
    for (uint8_t value : {0xA5, 0x5A}) {
        const MemoryImage before(m);
        pc::write8(uint16_t(linear >> 4), uint16_t(linear & 0x0F), value);
        vga |= m.vga.planes != *before.planes;
        mono |= m.mono.memory != before.mono;
    }
    if (vga && mono) return "both";
    if (vga) return "vga";
    return mono ? "mono" : "none";
}

// ---- scripts of accesses ----

struct Step {
    enum Kind { out, set_mode, index_write, status_read, byte_write } kind;
    uint32_t where;  // port or linear address; the mode for set_mode
    uint8_t value;
    const char* reaches;  // for the probes: "vga", "mono" or "none"
};

Step out(uint16_t port, uint8_t value) { return {Step::out, port, value, nullptr}; }
Step mode(uint8_t al) { return {Step::set_mode, al, 0, nullptr}; }
Step index_at(uint16_t port, const char* reaches) { return {Step::index_write, port, 0, reaches}; }
Step status_at(uint16_t port, const char* reaches) { return {Step::status_read, port, 0, reaches}; }
Step byte_at(uint32_t linear, const char* reaches) { return {Step::byte_write, linear, 0, reaches}; }

struct Script {
    const char* name;
    uint8_t start_mode;
    std::vector<Step> steps;
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

// Misc output values: the VGA's mode 03h timing with colour (67h) and
// mono (66h) I/O addressing. Mode control 28h: mono text, video on.
constexpr uint8_t colour_io = 0x67, mono_io = 0x66, mono_text_on = 0x28;

const Script scripts[] = {
    {"CrtcAndStatusFollowTheShownAdapter",
     0x03,
     {
         index_at(0x3B4, "mono"),  // the VGA's CRTC is at 3D4h
         status_at(0x3BA, "mono"),
         status_at(0x3DA, "vga"),
         out(0x3C2, mono_io),  // the VGA moves to 3B4h/3BAh, and is on display
         index_at(0x3B4, "vga"),
         index_at(0x3B0, "mono"),  // an alias only the mono card decodes
         status_at(0x3BA, "vga"),
         status_at(0x3DA, "none"),
         out(0x3B8, mono_text_on),  // the mono card's mode change: it is shown
         index_at(0x3B4, "mono"),
         status_at(0x3BA, "mono"),
         mode(0x0F),  // the VGA BIOS's mode with mono I/O addressing
         index_at(0x3B4, "vga"),
         status_at(0x3BA, "vga"),
         out(0x3B8, mono_text_on),
         out(0x3C2, colour_io),  // the VGA leaves 3B4h while not shown
         index_at(0x3B4, "mono"),
         status_at(0x3DA, "vga"),
         mode(0x03),
         index_at(0x3B4, "mono"),
         status_at(0x3DA, "vga"),
     }},
    {"MonoPageOneAgainstTheVgaTextWindow",
     0x03,
     {
         byte_at(0xB8000, "vga"),
         byte_at(0xB0000, "mono"),
         out(0x3BF, 0x02),  // page 1 mapped: both decode B8000h, the VGA is shown
         byte_at(0xB8000, "vga"),
         out(0x3B8, mono_text_on),
         byte_at(0xB8000, "mono"),
         out(0x3BF, 0x00),  // unmapped while the mono card is shown
         byte_at(0xB8000, "vga"),
         byte_at(0xBFFFF, "vga"),
         out(0x3BF, 0x02),
         byte_at(0xBFFFF, "mono"),
         mode(0x03),
         byte_at(0xB8000, "vga"),
         byte_at(0xB0000, "mono"),
     }},
    {"VgaMemoryMapOverTheMonoCard",
     0x03,
     {
         byte_at(0xB0000, "mono"),
         byte_at(0xA0000, "none"),
         out(0x3CE, 0x06),
         out(0x3CF, 0x0A),  // the VGA's window to B0000h-B7FFFh, text kept
         byte_at(0xB0000, "vga"),
         byte_at(0xB7FFF, "vga"),
         byte_at(0xB8000, "none"),
         out(0x3B8, mono_text_on),
         byte_at(0xB0000, "mono"),
         out(0x3CF, 0x02),  // A0000h-BFFFFh while the mono card is shown
         byte_at(0xA0000, "vga"),
         byte_at(0xAFFFF, "vga"),
         byte_at(0xB0000, "mono"),
         byte_at(0xB8000, "vga"),  // mono page 1 is not mapped
         mode(0x13),               // the window A0000h-AFFFFh, the VGA shown
         byte_at(0xA0000, "vga"),
         byte_at(0xB0000, "mono"),
         byte_at(0xB8000, "none"),
     }},
    {"TheMonoBiosModeAndBack",
     0x13,
     {
         byte_at(0xB0000, "mono"),
         index_at(0x3B4, "mono"),
         mode(0x07),  // the mono card's BIOS mode: shown, its page 1 left unmapped
         byte_at(0xB0000, "mono"),
         byte_at(0xB8000, "none"),
         byte_at(0xA0000, "vga"),
         out(0x3C2, 0x62),  // the VGA on mono I/O, not shown
         index_at(0x3B4, "mono"),
         status_at(0x3BA, "mono"),
         mode(0x13),
         index_at(0x3B4, "mono"),
         out(0x3C2, 0x62),  // now with the VGA shown
         index_at(0x3B4, "vga"),
         status_at(0x3BA, "vga"),
     }},
};

class RoutingScript : public testing::TestWithParam<Script> {};

TEST_P(RoutingScript, EachAccessReachesTheAdapterThatAnswersThen) {
    const Script& script = GetParam();
    pc::install_machine(virtual_pc(script.start_mode));
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const Step& s = script.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (s.kind) {
        case Step::out: pc::out8(uint16_t(s.where), s.value); break;
        case Step::set_mode: pc::video_set_mode(uint8_t(s.where)); break;
        case Step::index_write: EXPECT_EQ(index_write_reaches(uint16_t(s.where)), s.reaches); break;
        case Step::status_read: EXPECT_EQ(status_read_reaches(uint16_t(s.where)), s.reaches); break;
        case Step::byte_write: EXPECT_EQ(byte_write_reaches(s.where), s.reaches); break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, RoutingScript, testing::ValuesIn(scripts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- two machines alive at once ----

TEST(TwoMachines, EachReachesOnlyItsOwnAdapters) {
    pc::install_machine(virtual_pc(0x07));
    pc::KeptMachine kept = pc::take_machine();
    pc::install_machine(virtual_pc(0x13));
    pc::Machine& live = pc::machine();
    ASSERT_NE(kept.get(), &live);

    pc::Picture kept_picture, live_picture;
    pc::render_picture(*kept, kept_picture);
    pc::render_picture(live, live_picture);
    EXPECT_EQ(kept_picture.width, 720);  // the mono card's text
    EXPECT_EQ(live_picture.width, 320);  // the VGA's mode 13h

    pc::store8(*kept, 0xB0010, 0x11);
    pc::store8(live, 0xB0010, 0x22);
    EXPECT_EQ(kept->mono.memory[0x10], 0x11);
    EXPECT_EQ(live.mono.memory[0x10], 0x22);

    pc::port_write8(*kept, 0x3C4, 0x02);
    pc::port_write8(*kept, 0x3C5, 0x03);
    pc::out16(0x3C4, 0x0C02);  // the program's port write reaches the live machine
    EXPECT_EQ(kept->vga.seq[2], 0x03);
    EXPECT_EQ(live.vga.seq[2], 0x0C);

    // A decoding change on one leaves the other's routing as it was.
    pc::port_write8(*kept, 0x3BF, 0x02);
    pc::store8(*kept, 0xB8020, 0x33);
    pc::store8(live, 0xB8020, 0x44);  // mode 13h: nothing decodes B8000h here
    EXPECT_EQ(kept->mono.memory[0x8020], 0x33);
    EXPECT_EQ(live.mono.memory[0x8020], 0x00);
    EXPECT_EQ(pc::load8(live, 0xB8020), 0xFF);

    // So does a change of the shown adapter, either way.
    pc::out8(0x3B8, mono_text_on);
    pc::bios_set_mode(*kept, 0x13);
    EXPECT_EQ(shown_adapter(live), "mono");
    EXPECT_EQ(shown_adapter(*kept), "vga");
}

// The mono card's status takes its beam position from the clock of the
// machine it sits in, whichever machine is current.
TEST(TwoMachines, EachMonoStatusFollowsItsOwnMachinesTime) {
    pc::install_machine(virtual_pc(0x07));
    const pc::Hercules& card = pc::machine().mono;
    uint64_t in_sync = 0, outside_sync = 0;
    for (uint64_t t = 1; t < pc::pit_hz / 10 && !(in_sync && outside_sync); t += 7) {
        uint64_t& slot = (pc::hercules_status(card, t) & 0x80) ? outside_sync : in_sync;
        if (!slot) slot = t;
    }
    ASSERT_TRUE(in_sync && outside_sync);

    pc::machine().clock.virtual_pit = in_sync;
    pc::KeptMachine kept = pc::take_machine();
    pc::install_machine(virtual_pc(0x07));
    pc::machine().clock.virtual_pit = outside_sync;

    EXPECT_EQ(pc::port_read8(*kept, 0x3BA) & 0x80, 0x00);
    EXPECT_EQ(pc::in8(0x3BA) & 0x80, 0x80);
    EXPECT_EQ(pc::port_peek8(*kept, 0x3BA) & 0x80, 0x00);
}

}  // namespace
