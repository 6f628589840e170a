// The shortcuts of the hot paths (the inline port and memory writes, the
// pixel run of the row writer, the stream's block fetches) leave the machine
// exactly as the general paths do. Each case runs twice on freshly
// installed machines, once as the program makes the accesses with no trace
// recorded, once the general way: with a trace recorded, which turns the
// port and pixel shortcuts off, and for memory through the adapters'
// general decoding. The states are compared.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.h"
#include "flic/flic_stream.h"
#include "flic/short_moves.h"
#include "host/session/session_host.h"
#include "pc/machine.h"
#include "pc/platform/memory_files.h"
#include "pc/memory.h"
#include "pc/vga/pixel_run.h"
#include "pc/ports.h"
#include "pc/services.h"
#include "pc/trace.h"
#include "support/run_fixture.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "support/test_name.h"
#include "tools/demo_animation.h"
#include "tools/flic_encoders.h"
#include "video/row_output.h"
#include "video/set_video_mode.h"
#include "video/video_state.h"

namespace {

// What the accesses under test may change.
struct State {
    pc::VgaPlanes planes;
    std::array<uint8_t, 0x10000> mono;
    std::array<uint8_t, 8> seq;
    std::array<uint8_t, 9> gc;
    std::array<uint8_t, 4> latch;
    std::array<std::array<uint8_t, 3>, 256> dac;
    std::array<uint8_t, 3> dac_pending;
    uint8_t seq_index, write_planes, dac_write_index, dac_write_component;
    uint32_t planar_write_limit;
    bool status_read_last;
    pc::Access last_access;
    // A member added to the struct is compared by itself through the defaulted operator, but
    // state_of must copy it too: make_unique zeroes the struct, so a forgotten one would be equal
    // in both states and hide a difference.
    bool operator==(const State&) const = default;
};

std::unique_ptr<State> state_of(const pc::Machine& m) {
    auto s = std::make_unique<State>();
    const pc::Vga& v = m.vga;
    s->planes = v.planes;
    std::copy_n(m.mono.memory.begin(), s->mono.size(), s->mono.begin());
    s->seq = v.seq;
    s->gc = v.gc;
    s->latch = v.latch;
    s->dac = v.dac;
    s->dac_pending = v.dac_pending;
    s->seq_index = v.seq_index;
    s->write_planes = v.write_planes;
    s->dac_write_index = v.dac_write_index;
    s->dac_write_component = v.dac_write_component;
    s->planar_write_limit = v.planar_write_limit;
    s->status_read_last = v.status_read_last;
    s->last_access = m.last_access;
    return s;
}

using Accesses = std::function<void(bool general)>;

// A fresh PC in mode 20 with a pattern in every plane, so that a byte
// written where it should not be shows; `setup` programs the adapter
// further, then `accesses` runs, the shortcut or the general way.
std::unique_ptr<State> run_on_fresh_pc(void (*setup)(), const Accesses& accesses, bool general) {
    // The program's own variables outlive a machine, so both resets are needed or the second run
    // would start from what the first left. The row writer is selected last, once the mode is set
    // on the new machine.
    reset_video_state();
    reset_row_output();
    pc::install_machine(fixture::virtual_clock_config());
    set_video_mode(20);
    select_row_writer();
    // Written straight into the planes, past the ports, the latches and the last-access record.
    // Neighbouring offsets differ by 7 and neighbouring planes by 61: plane 2 at offset 10 holds
    // 70 + 122 = 192.
    for (unsigned p = 0; p < 4; ++p)
        for (size_t i = 0; i < 65536; ++i) pc::machine().vga.planes.at(p, i) = uint8_t(i * 7 + p * 61);
    if (setup) setup();
    std::ostringstream text;
    pc::Trace trace(text);
    // Attached after the setup, so that the setup takes the same path in both runs and only the
    // accesses under test differ.
    if (general) pc::machine().trace = &trace;
    accesses(general);
    // The trace is a local of this function while the machine lives on, so the pointer must be
    // cleared before the return.
    pc::machine().trace = nullptr;
    return state_of(pc::machine());
}

void expect_same_both_ways(void (*setup)(), const Accesses& accesses) {
    const auto shortcut = run_on_fresh_pc(setup, accesses, false);
    const auto general = run_on_fresh_pc(setup, accesses, true);
    // The large arrays are compared inside EXPECT_TRUE, which prints no contents on a failure;
    // EXPECT_EQ shows the values of the small registers.
    EXPECT_TRUE(shortcut->planes == general->planes);
    EXPECT_TRUE(shortcut->mono == general->mono);
    EXPECT_EQ(shortcut->seq, general->seq);
    EXPECT_EQ(shortcut->latch, general->latch);
    EXPECT_TRUE(shortcut->dac == general->dac);
    EXPECT_EQ(shortcut->write_planes, general->write_planes);
    EXPECT_EQ(shortcut->status_read_last, general->status_read_last);
    EXPECT_EQ(shortcut->last_access, general->last_access);
    // Covers the members without a check of their own, such as the graphics controller registers,
    // the half-written colour and the planar write limit.
    EXPECT_TRUE(*shortcut == *general);
}

// ---- store_pixels: the pixel run against one out8 and write8 per pixel ----

struct RunCase {
    const char* name;
    uint16_t row, x, n;
};

class PixelRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(PixelRun, LeavesPlanesAndRegistersAsTheGeneralPathDoes) {
    const RunCase c = GetParam();
    // The flag is ignored because the same calls serve both runs; the attached trace alone sends
    // store_pixels down the other path.
    expect_same_both_ways(nullptr, [c](bool) {
        // Counting down makes neighbouring pixels differ, so a pixel in the wrong plane shows.
        // Pixel 200 is 0 and pixel 201 wraps to 255. The buffer must hold all n pixels before
        // store_pixels reads it.
        for (uint16_t i = 0; i < c.n; ++i) RowBuffer[i] = uint8_t(200 - i);
        locate_row(c.row);
        store_pixels(c.x, c.n);
    });
}

// The low two bits of x choose the first plane: x 5 starts in plane 1 of the second byte. From x
// 317 seven pixels fill the row's last three places and go on for four more. Row 200 is the first
// below the screen, and 2048 pixels are the whole row buffer.
const RunCase run_cases[] = {
    {"OnePixelAtEachPlane0", 0, 0, 1},
    {"OnePixelAtPlane3", 0, 3, 1},
    {"TwoAcrossAByte", 5, 3, 2},
    {"FiveFromPlane2", 7, 2, 5},
    {"FourFromPlane1", 9, 1, 4},
    {"OneGroupExactly", 1, 0, 4},
    {"NineFromPlane3", 50, 3, 9},
    {"WholeRow", 10, 0, 320},
    {"RowEndSpillsDown", 3, 317, 7},
    {"WholeBufferFromPlane1", 0, 5, 2048},
    {"LastRow", 199, 100, 33},
    {"BelowTheScreen", 200, 0, 16},
    {"NoPixels", 4, 2, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, PixelRun, ::testing::ValuesIn(run_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- PixelRuns: runs in a row, then flushed, against the program's accesses ----

// One run: `n` pixels from plane `plane` at `address`, literal (counting
// down from `first`) or a fill alternating `first` and `first` + 1.
struct RunsStep {
    uint16_t address;
    uint8_t plane;
    uint16_t n;
    bool fill;
    uint8_t first;
};

struct RunsCase {
    const char* name;
    std::vector<RunsStep> runs;
};

// Both forms wrap in 8 bits: a literal run from 9 has 255 as pixel 10. Pixels of one plane lie
// four apart, so with the alternation by two each plane gets a single value over a whole fill.
uint8_t pixel_of(const RunsStep& r, unsigned i) { return r.fill ? uint8_t(r.first + (i & 1)) : uint8_t(r.first - i); }

class PixelRunsInARow : public ::testing::TestWithParam<RunsCase> {};

TEST_P(PixelRunsInARow, LeaveThePlanesAndRegistersAsOneAccessPerPixelDoes) {
    const RunsCase& c = GetParam();
    expect_same_both_ways([] { pc::out8(0x3C4, 0x04); },  // the index elsewhere: each run writes its own first
                          [&c](bool general) {
                              if (general) {
                                  for (const RunsStep& r : c.runs) {
                                      pc::out8(0x3C4, 0x02);
                                      uint16_t address = r.address;
                                      for (unsigned i = 0; i < r.n; ++i) {
                                          const unsigned plane = (r.plane + i) & 3;
                                          // The plane's bit stands in both nibbles, 44h for plane
                                          // 2. The map mask register is compared too, so the
                                          // shortcut must leave the same byte there as this loop
                                          // does for its last pixel.
                                          pc::out8(0x3C5, uint8_t(0x11 << plane));
                                          pc::write8(0xA000, address, pixel_of(r, i));
                                          // The address moves on after plane 3, and the cast wraps
                                          // FFFFh to 0 within the segment.
                                          if (plane == 3) address = uint16_t(address + 1);
                                      }
                                  }
                                  return;
                              }
                              pc::PixelRuns runs(pc::machine(), 0xA000);
                              ASSERT_TRUE(runs.direct());
                              for (const RunsStep& r : c.runs) {
                                  // Room past the run: a short one may read 16 source bytes.
                                  std::vector<uint8_t> pixels(r.n + 16u, 0xEE);
                                  for (unsigned i = 0; i < r.n; ++i) pixels[i] = pixel_of(r, i);
                                  if (r.fill) {
                                      runs.fill(r.address, r.plane, r.first, uint8_t(r.first + 1), r.n);
                                  } else {
                                      runs.store(r.address, r.plane, pixels.data(), r.n);
                                  }
                              }
                              runs.flush();
                          });
}

std::vector<RunsCase> runs_cases() {
    std::vector<RunsCase> c;
    // Every first plane and every length up to past two blocks of sixteen,
    // literal and filled: the short blend, the group loops and the bulk.
    for (uint8_t plane = 0; plane < 4; ++plane) {
        for (bool fill : {false, true}) {
            RunsCase each{nullptr, {}};
            // Starts are 100 bytes apart and even 40 pixels from plane 3 reach over just 11 bytes,
            // so these runs do not overlap and none can cover up an error in another.
            for (uint16_t n = 1; n <= 40; ++n) each.runs.push_back({uint16_t(100 * n), plane, n, fill, uint8_t(n * 3)});
            static const char* const names[2][4] = {{"StoresOfEveryLengthFromPlane0", "StoresOfEveryLengthFromPlane1",
                                                     "StoresOfEveryLengthFromPlane2", "StoresOfEveryLengthFromPlane3"},
                                                    {"FillsOfEveryLengthFromPlane0", "FillsOfEveryLengthFromPlane1",
                                                     "FillsOfEveryLengthFromPlane2", "FillsOfEveryLengthFromPlane3"}};
            each.name = names[fill][plane];
            c.push_back(each);
        }
    }
    c.push_back({"LastRunEndsInPlane2", {{10, 3, 7, false, 9}, {500, 1, 5, false, 60}}});
    // The first run covers offsets 40 to 47; the second (44 to 46) and the third (41) lie inside
    // it, so the stores must take effect in the order given.
    c.push_back({"RunsOverlapping", {{40, 1, 30, false, 200}, {44, 2, 9, true, 7}, {41, 0, 3, false, 90}}});
    c.push_back({"ShortRunsOneAfterAnother", {{41, 2, 5, false, 9}, {42, 3, 2, true, 30}, {42, 1, 11, false, 77}}});
    // Plane 2 of FFFEh leaves room for 2 pixels there and 4 at FFFFh; the other 14 go on from
    // offset 0.
    c.push_back({"WrapsAtThePlaneEnd", {{0xFFFE, 2, 20, false, 33}}});
    c.push_back({"FillWrapsAtThePlaneEnd", {{0xFFFF, 1, 9, true, 71}}});
    c.push_back({"LongFillWrapsAtThePlaneEnd", {{0xFFF0, 3, 300, true, 5}}});
    // Eight bytes from FFF8h end exactly at FFFFh, so an eight-byte access still fits there but no
    // longer fits from FFF9h. The next pair tests the same edge for four bytes, at FFFCh and
    // FFFDh.
    c.push_back({"ShortRunAtTheLastEightBytes", {{0xFFF8, 0, 16, false, 1}}});
    c.push_back({"ShortRunJustPastTheLastEightBytes", {{0xFFF9, 3, 13, true, 1}}});
    c.push_back({"ShortRunAtTheLastFourBytes", {{0xFFFC, 0, 16, false, 1}}});
    c.push_back({"ShortRunJustPastTheLastFourBytes", {{0xFFFD, 0, 12, false, 1}}});
    // From plane 2 of FF00h there are 256 * 4 - 2 = 1022 pixels to the end, so the last two of the
    // 1024 wrap to planes 0 and 1 of offset 0.
    c.push_back({"LongRunAtThePlaneEnd", {{0xFF00, 2, 1024, false, 250}}});
    // Runs of nine to sixteen from each of the last twelve offsets and
    // every plane: the fast blends up to the planes' end, the bytes one by
    // one past it.
    RunsCase last_words{"RunsOfUpToSixteenFromTheLastOffsets", {}};
    for (uint16_t address = 0xFFF4; address != 0; ++address) {
        for (uint8_t plane = 0; plane < 4; ++plane) {
            // Offset FFF4h with plane 2 gives 9 + 65526 % 8 = 15 pixels, and as 65526 is divisible
            // by 3 that run is a fill.
            const auto n = uint16_t(9 + (address + plane) % 8);
            last_words.runs.push_back({address, plane, n, (address + plane) % 3 == 0, uint8_t(address * 4 + plane)});
        }
    }
    c.push_back(last_words);
    c.push_back({"WholeRowBuffer", {{0, 1, 2048, false, 0}}});
    return c;
}
INSTANTIATE_TEST_SUITE_P(Cases, PixelRunsInARow, ::testing::ValuesIn(runs_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The runs take their shortcut only where every offset of the segment goes
// straight to the planes and nothing is traced. The sequencer index may
// stand anywhere: each run's own index write comes first.
struct DirectCase {
    const char* name;
    uint16_t segment;
    void (*setup)();
    bool traced;
    bool direct;
};

class PixelRunShortcut : public ::testing::TestWithParam<DirectCase> {};

TEST_P(PixelRunShortcut, IsTakenOnlyWhereItApplies) {
    const DirectCase& c = GetParam();
    reset_video_state();
    pc::install_machine(fixture::virtual_clock_config());
    set_video_mode(20);
    pc::out8(0x3C4, 0x02);
    c.setup();
    std::ostringstream text;
    pc::Trace trace(text);
    if (c.traced) pc::machine().trace = &trace;
    EXPECT_EQ(pc::PixelRuns(pc::machine(), c.segment).direct(), c.direct);
    pc::machine().trace = nullptr;
}

// A segment spans 64 KiB: A800h runs from A8000h to B7FFFh and leaves the window at B0000h, while
// 9000h ends at 9FFFFh, just below it.
const DirectCase direct_cases[] = {
    {"Mode20Page", 0xA000, [] {}, false, true},
    {"TraceRecorded", 0xA000, [] {}, true, false},
    {"SegmentReachingPastTheWindow", 0xA800, [] {}, false, false},
    {"SegmentBelowTheWindow", 0x9000, [] {}, false, false},
    {"SequencerIndexElsewhere", 0xA000, [] { pc::out8(0x3C4, 0x04); }, false, true},
    {"WriteMode1", 0xA000,
     [] {
         pc::out16(0x3CE, 0x0105);
         pc::out8(0x3C4, 0x02);
     },
     false, false},
    {"Chain4", 0xA000,
     [] {
         // Register 4 of the sequencer gets 0Eh, whose bit 3 is chain-4. The index then goes back
         // to 2, so that the memory mode is the one difference from the accepted case.
         pc::out16(0x3C4, 0x0E04);
         pc::out8(0x3C4, 0x02);
     },
     false, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, PixelRunShortcut, ::testing::ValuesIn(direct_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- out8: the inline sequencer and DAC writes against the port bus ----

// A byte written to a port, or with `read` a byte read from it.
struct PortWrite {
    uint16_t port;
    uint8_t value;
    bool read = false;
};

struct PortCase {
    const char* name;
    std::vector<PortWrite> writes;
};

class PortWrites : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortWrites, LeaveTheRegistersAsTheGeneralPathDoes) {
    const PortCase& c = GetParam();
    expect_same_both_ways(nullptr, [&c](bool) {
        for (const PortWrite& w : c.writes) {
            if (w.read) {
                // The value read is dropped; what counts is the mark the read leaves on the
                // machine, compared through status_read_last and last_access.
                pc::in8(w.port);
            } else {
                pc::out8(w.port, w.value);
            }
        }
    });
}

// A retrace poll (3DAh) marks the access that the next write must end.
constexpr PortWrite poll{0x3DA, 0, true};

// Index 0Ah acts as 2 because the sequencer uses its low three bits. In the colour case 1, 2 and 3
// complete entry 5, while 70 and FFh are the first two components of entry 6 and stay pending.
// After entry 255 the next component begins entry 0.
const PortCase port_cases[] = {
    {"MapMask", {poll, {0x3C4, 0x02}, poll, {0x3C5, 0x33}, {0x3C5, 0x88}}},
    {"MapMaskThroughAnIndexWithHighBits", {{0x3C4, 0x0A}, {0x3C5, 0x44}}},
    {"OtherSequencerIndexThenMapMask", {{0x3C4, 0x04}, {0x3C5, 0x0E}, {0x3C4, 0x02}, {0x3C5, 0x11}}},
    {"MemoryModeChangesTheWritePath", {{0x3C4, 0x04}, {0x3C5, 0x02}}},
    {"DacColoursAndAHalfDoneOne",
     {{0x3C8, 5}, poll, {0x3C9, 1}, {0x3C9, 2}, {0x3C9, 3}, {0x3C9, 70}, poll, {0x3C9, 0xFF}}},
    {"DacIndexWrapsAfterEntry255", {{0x3C8, 255}, {0x3C9, 9}, {0x3C9, 8}, {0x3C9, 7}, {0x3C9, 6}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, PortWrites, ::testing::ValuesIn(port_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- write8: the map-mask-only path is taken only where it applies ----

struct MemoryCase {
    const char* name;
    void (*setup)();
};

class MemoryWrites : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryWrites, ReachThePlanesAsTheGeneralPathDoes) {
    expect_same_both_ways(GetParam().setup, [](bool general) {
        pc::read8(0xA000, 0x0123);  // loads the latches, for the write modes that use them
        // Some pairs meet at one linear address: A000:FFFF and A800:7FFF are both AFFFFh, so the
        // later write lands on the earlier one. A800:FFFF is B7FFFh, and B800:FFFF is C7FFFh,
        // beyond the display range that ends at BFFFFh.
        const uint16_t segments[] = {0xA000, 0xA800, 0xB000, 0xB800};
        const uint16_t offsets[] = {0x0000, 0x0001, 0x7FFF, 0xFFFF};
        uint8_t value = 0x5A;
        for (uint16_t segment : segments) {
            for (uint16_t offset : offsets) {
                if (general) {
                    pc::display_write8(pc::machine(), pc::linear(segment, offset), value++);
                } else {
                    pc::write8(segment, offset, value++);
                }
            }
        }
    });
}

// Each word holds the register number in its low byte and the value in its high byte. 0302h sets
// the map mask to planes 0 and 1; 1303h in the graphics controller rotates by 3 and selects
// function 2, OR. In register 6, bits 2 and 3 choose the window: 01h gives A0000h to BFFFFh, 09h
// B0000h to B7FFFh and 0Dh B8000h to BFFFFh.
const MemoryCase memory_cases[] = {
    {"PlanarAsMode20LeavesIt", [] { pc::out16(0x3C4, 0x0102); }},
    {"TwoPlanesEnabled", [] { pc::out16(0x3C4, 0x0302); }},
    {"AllPlanesEnabled", [] { pc::out16(0x3C4, 0x0F02); }},
    {"NoPlaneEnabled", [] { pc::out16(0x3C4, 0x0002); }},
    {"WriteMode1", [] { pc::out16(0x3CE, 0x0105); }},
    {"WriteMode2", [] { pc::out16(0x3CE, 0x0205); }},
    {"SetResetEnabled",
     [] {
         pc::out16(0x3CE, 0x0A00);
         pc::out16(0x3CE, 0x0F01);
     }},
    {"BitMask", [] { pc::out16(0x3CE, 0x0F08); }},
    {"RotateAndFunction", [] { pc::out16(0x3CE, 0x1303); }},
    {"Chain4", [] { pc::out16(0x3C4, 0x0E04); }},
    {"OddEven", [] { pc::out16(0x3C4, 0x0204); }},
    {"WindowA0000ToBFFFF", [] { pc::out16(0x3CE, 0x0106); }},
    {"WindowA0000ToBFFFFWhileTheMonoAdapterIsShown",
     [] {
         pc::out16(0x3CE, 0x0106);
         pc::machine().adapters.show(pc::machine().mono);  // it answers where both decode
     }},
    {"WindowB0000", [] { pc::out16(0x3CE, 0x0906); }},
    {"WindowB8000", [] { pc::out16(0x3CE, 0x0D06); }},
};
INSTANTIATE_TEST_SUITE_P(Cases, MemoryWrites, ::testing::ValuesIn(memory_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- fetch_bytes against as many fetch_byte calls ----

class CountingReads : public pc::HostLink {
public:
    // Counts requests, not bytes: it runs before the service, so a read that then finds the end of
    // the file counts as well.
    void before_service(pc::Machine&, pc::Service s) override {
        if (s == pc::Service::dos_read) ++reads;
    }
    int reads = 0;
};

struct FetchCase {
    const char* name;
    uint32_t body;     // bytes after the 128-byte header
    uint32_t skipped;  // fetched one by one first
    uint32_t count;
};

struct Fetched {
    std::vector<uint8_t> bytes;
    uint16_t bytes_left;
    int32_t chunk_left;
    long position;  // read_pos within the buffer
    bool data_ended;
    int reads;
    bool operator==(const Fetched&) const = default;
};

Fetched fetch(const FetchCase& c, bool in_blocks) {
    flicw::Bytes file(128 + c.body);
    // 13 times 4096 is a multiple of 256, so without the added block number every 4096-byte block
    // would hold the same bytes and data from the wrong load would pass. Byte 10 is 130, byte 4106
    // is 131.
    for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i * 13 + (i >> 12));
    pc::MemoryFiles files;
    files.put("F.FLC", file);
    CountingReads host;
    reset_video_state();
    reset_flic_stream();
    pc::install_machine(fixture::virtual_clock_config(), &host, nullptr, pc::Platform{&files});
    attach_stream_buffer(InternalBuffer, internal_buffer_size);
    EXPECT_TRUE(open_stream("F.FLC"));
    EXPECT_TRUE(read_header());
    FlicStream.chunk_left = 1000;
    for (uint32_t i = 0; i < c.skipped; ++i) fetch_byte();
    // Cleared after the skipping, so the count covers the fetches under test and not the loads
    // that came before them.
    host.reads = 0;
    Fetched out;
    // Zeroed first, so a byte that fetch_bytes leaves unwritten past the end of the data is 0 and
    // must match what fetch_byte gives there.
    out.bytes.assign(c.count, 0);
    if (in_blocks) {
        fetch_bytes(out.bytes.data(), c.count);
    } else {
        for (uint8_t& b : out.bytes) b = uint8_t(fetch_byte());
    }
    out.bytes_left = FlicStream.bytes_left;
    out.chunk_left = FlicStream.chunk_left;
    out.position = long(FlicStream.read_pos - FlicStream.buffer);
    out.data_ended = FlicStream.data_ended;
    out.reads = host.reads;
    close_stream();
    return out;
}

class FetchBytes : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchBytes, GivesWhatAsManyFetchByteCallsGive) {
    const FetchCase& c = GetParam();
    const Fetched blocks = fetch(c, true);
    const Fetched bytes = fetch(c, false);
    EXPECT_EQ(blocks.bytes, bytes.bytes);
    EXPECT_EQ(blocks.chunk_left, bytes.chunk_left);
    EXPECT_EQ(blocks.reads, bytes.reads);
    EXPECT_TRUE(blocks == bytes);
}

// Loads are 4096 bytes. Skipping 4090 and taking 20 uses 6 bytes of the first load and 14 of the
// second; 7 + 12293 = 12300 ends 12 bytes into the fourth. With 10 bytes of data and 12 skipped,
// the end is passed before the fetch under test starts.
const FetchCase fetch_cases[] = {
    {"WithinOneLoad", 4096, 10, 100},
    {"AcrossALoadBoundary", 3 * 4096, 4090, 20},
    {"ExactlyTheRestOfALoad", 2 * 4096, 96, 4000},
    {"SeveralLoads", 5 * 4096, 7, 3 * 4096 + 5},
    {"PastTheEndOfTheData", 100, 0, 150},
    {"DataEndingAtALoadBoundary", 4096, 0, 4100},
    {"AfterTheEndOfTheData", 10, 12, 5},
    {"Nothing", 50, 3, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, FetchBytes, ::testing::ValuesIn(fetch_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the short moves: two overlapping words cover exactly n bytes ----

TEST(ShortMoves, FillAndCopyWriteExactlyTheirBytes) {
    // The source holds 1 to 64 and the fill is 5Ah, so neither can be mistaken for EEh, and a byte
    // left out or written outside the range shows.
    constexpr uint8_t untouched = 0xEE;
    std::array<uint8_t, 64> source;
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i + 1);
    // Every length through the word widths and past the library-call
    // threshold, at every alignment within a word.
    for (size_t n = 0; n <= 40; ++n) {
        // At most 7 + 40 = 47 of the 64 bytes are used, which leaves 17 or more behind the range
        // to catch a write past its end.
        for (size_t at = 0; at < 8; ++at) {
            std::array<uint8_t, 64> filled, copied, expect_filled, expect_copied;
            filled.fill(untouched);
            copied.fill(untouched);
            expect_filled.fill(untouched);
            expect_copied.fill(untouched);
            for (size_t i = 0; i < n; ++i) {
                expect_filled[at + i] = 0x5A;
                expect_copied[at + i] = source[i];
            }
            fill_bytes(filled.data() + at, 0x5A, n);
            copy_bytes(copied.data() + at, source.data(), n);
            EXPECT_EQ(filled, expect_filled) << n << " bytes at " << at;
            EXPECT_EQ(copied, expect_copied) << n << " bytes at " << at;
        }
    }
}

// ---- the picture generation: what may change the picture moves it ----

struct GenerationCase {
    const char* name;
    void (*access)();
    bool moves;
};

class PictureGeneration : public ::testing::TestWithParam<GenerationCase> {};

TEST_P(PictureGeneration, MovesWithWhatMayChangeThePictureOnly) {
    const GenerationCase& c = GetParam();
    reset_video_state();
    reset_row_output();
    pc::install_machine(fixture::virtual_clock_config());
    set_video_mode(20);
    select_row_writer();
    pc::out8(0x3C4, 0x02);
    const uint64_t before = pc::machine().picture_generation;
    c.access();
    EXPECT_EQ(pc::machine().picture_generation != before, c.moves);
}

// One DAC component is enough to move it, before the colour is complete, and so is a byte at B800h
// although mode 20 shows A000h. The map mask decides where later writes go and changes no pixel by
// itself; a store below the screen must not count either.
const GenerationCase generation_cases[] = {
    {"MapMask", [] { pc::out8(0x3C5, 0x44); }, false},
    {"SequencerIndex", [] { pc::out8(0x3C4, 0x02); }, false},
    {"DacData", [] { pc::out8(0x3C9, 0x10); }, true},
    {"AttributeController", [] { pc::out8(0x3C0, 0x10); }, true},
    {"CrtcPair", [] { pc::out16(0x3D4, 0x000C); }, true},
    {"DisplayMemory", [] { pc::write8(0xA000, 0x0010, 7); }, true},
    {"DisplayMemoryWord", [] { pc::write16(0xA000, 0x0010, 7); }, true},
    {"TextMemory", [] { pc::write8(0xB800, 0x0010, 7); }, true},
    {"Ram", [] { pc::write8(0x1000, 0x0010, 7); }, false},
    {"StoredPixels",
     [] {
         locate_row(3);
         store_pixels(5, 9);
     },
     true},
    {"PixelsBelowTheScreen",
     [] {
         locate_row(200);
         store_pixels(0, 9);
     },
     false},
    {"RetracePoll", [] { pc::in8(0x3DA); }, false},
    {"ModeSet", [] { pc::video_set_mode(0x03); }, true},
    {"StringOutput", [] { pc::dos_display_string("A$"); }, true},
    {"KeyboardCheck", [] { pc::keyboard_check(); }, false},
    {"TickCount", [] { pc::timer_get_ticks(); }, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, PictureGeneration, ::testing::ValuesIn(generation_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- frame ends: the picture kept while nothing changed ----

// Compares the picture each frame end hands on with a fresh scanout of the
// machine at that moment.
class FreshPictureCheck final : public host::Output {
public:
    std::string path() const override { return ""; }
    Wants wants() const override { return {true, false}; }
    bool prepare(std::string&) override { return true; }
    void frame_end(const host::FrameEnd& frame) override {
        // Rendered inside the callback, while the machine still stands as it did when the kept
        // picture was handed on; later the next frame could have changed it.
        pc::render_picture(pc::machine(), fresh_);
        ++frames;
        if (!(*frame.picture == fresh_)) ++stale;
    }
    bool finish(std::string&) override { return true; }
    void discard() override {}
    int frames = 0;
    int stale = 0;

private:
    pc::Picture fresh_;
};

struct Animation {
    std::string name;
    flicw::Bytes bytes;
};

// Frames that change nothing but the palette, between frames that draw.
flicw::Bytes palette_frames() {
    flicw::FlicFile f;
    f.header.magic = flicw::fli_magic;
    flicw::Bytes picture(320 * 200);
    // 320 is 69 more than 251, so each row starts 69 values further on than the one above, and a
    // row shown in the wrong place differs from the right one.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i % 251);
    std::vector<flicw::Rgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i / 4), uint8_t(63 - i / 4), 9};
    f.add_frame(flicw::frame({flicw::byte_run(picture, 320, 200)}));
    f.add_frame(flicw::frame({flicw::color_64_full(palette)}));
    // Nothing changes here, so the kept picture may be handed on again; the palette frames around
    // it change colours without touching a pixel and must lead to a new one.
    f.add_frame(flicw::Frame{});
    f.add_frame(flicw::frame({flicw::color_64({{10, {{1, 2, 3}}, {}}})}));
    f.add_frame(flicw::frame({flicw::black()}));
    f.add_frame(flicw::frame({flicw::color_64({{200, {{4, 5, 6}, {7, 8, 9}}, {}}})}));
    return f.bytes();
}

std::vector<Animation> animations() {
    std::vector<Animation> out = {{"demo_flc", flicw::make_demo_flc()},
                                  {"demo_fli", flicw::make_demo_fli()},
                                  {"palette_only_frames", palette_frames()}};
    for (const std::string& path : fixture::sample_files_under("real")) {
        if (path.empty()) {
            out.push_back({fixture::sample_test_name(path), {}});  // no samples: a test to skip or fail
            continue;
        }
        // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is then
        // the name.
        out.push_back({fixture::test_name(path.substr(path.find_last_of('/') + 1)), fixture::read_file(path)});
    }
    return out;
}

class KeptPicture : public ::testing::TestWithParam<Animation> {};

TEST_P(KeptPicture, IsTheOneAFreshScanoutGivesAtEveryFrameEnd) {
    if (GetParam().bytes.empty()) FLICPLAY_NEED_SAMPLES();
    pc::MemoryFiles files;
    // FLICK has K as its fifth letter and so gets the run past the marker gate.
    files.put("CHUNK.NFO", "FLICK\r\n");
    files.put("ANIM.FLC", GetParam().bytes);
    host::Options options;
    host::OutputList outputs;
    auto owned = std::make_unique<FreshPictureCheck>();
    // Bound before the move: the move changes the owner, not the object's address, so the counters
    // can be read after the run while outputs still holds the object.
    const FreshPictureCheck& check = *owned;
    outputs.add(std::move(owned));
    host::SessionHost session(options, nullptr, &outputs, nullptr);
    EXPECT_EQ(run_program({"FLICPLAY.EXE", "ANIM.FLC", "2"}, fixture::virtual_clock_config(), &session, nullptr,
                          pc::Platform{&files}),
              0);
    // Guards the next check, since stale would also be 0 if no frame end were ever reported.
    EXPECT_GT(check.frames, 0);
    EXPECT_EQ(check.stale, 0);
}

INSTANTIATE_TEST_SUITE_P(Animations, KeptPicture, ::testing::ValuesIn(animations()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
