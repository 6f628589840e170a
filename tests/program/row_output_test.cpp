// Row output in the planar 256-colour modes: where each pixel lands, which
// map masks it takes, and which rows are left alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/trace.h"
#include "support/decoder_bench.h"
#include "support/run_fixture.h"
#include "video/row_output.h"
#include "video/set_video_mode.h"
#include "video/video_state.h"

namespace {

using Lines = std::vector<std::string>;

// Where one pixel is expected: the plane, the byte offset in segment A000h, and the value stored
// there. Pixel x of a row belongs in plane x & 3 at row * 80 + x / 4.
struct Landing {
    int plane;
    uint16_t offset;
    uint8_t value;
};

// One call of store_pixels and its expected effect. The landings are listed in pixel order,
// because the trace is compared in that order too.
struct StoreCase {
    const char* name;
    uint16_t row;  // located row
    int advances;  // advance_row calls after locating
    uint16_t x;
    std::vector<uint8_t> pixels;
    uint16_t row_address;           // expected after the advances
    std::vector<Landing> landings;  // empty: nothing may be drawn
};

// Each case starts from reset module state and a newly installed machine in mode 20. The row
// writer is selected after the mode is set, an order the other tests of the file keep as well.
class RowStore : public ::testing::TestWithParam<StoreCase> {
protected:
    void SetUp() override {
        reset_video_state();
        reset_row_output();
        pc::install_machine(fixture::virtual_clock_config());
        set_video_mode(20);
        select_row_writer();
    }

    // Runs the action with tracing on and returns the lines it produced. The action is a plain
    // function pointer and cannot capture anything, so the case is passed along as an argument.
    Lines traced(void (*action)(const StoreCase&), const StoreCase& c) {
        std::ostringstream text;
        {
            pc::Trace trace(text);
            pc::machine().trace = &trace;
            action(c);
            // The machine keeps a bare pointer to a local object, so it is cleared before the
            // trace goes out of scope.
            pc::machine().trace = nullptr;
        }
        return fixture::trace_lines(text.str());
    }
};

// The traced action: locates the row, moves down by the given number of rows, then stores the
// pixels from RowBuffer.
void locate_and_store(const StoreCase& c) {
    locate_row(c.row);
    for (int i = 0; i < c.advances; ++i) advance_row();
    std::copy(c.pixels.begin(), c.pixels.end(), RowBuffer);
    store_pixels(c.x, uint16_t(c.pixels.size()));
}

// Compares the whole port and memory trace, so an extra mask write or a changed order fails even
// when the picture would be right.
TEST_P(RowStore, PixelsLandInTheirPlanesWithOneMaskWritePerPixel) {
    const StoreCase& c = GetParam();
    Lines lines = traced(locate_and_store, c);
    // Row numbers are 16 bits wide, hence the cast of the sum.
    EXPECT_EQ(RowWriter.row_number, uint16_t(c.row + c.advances));
    EXPECT_EQ(RowWriter.row_address, c.row_address);

    Lines expected;
    // With no landings the expected trace stays empty: not even the sequencer index may be
    // written.
    if (!c.landings.empty()) {
        expected.push_back("out8 3C4 02");
        // The plane bit stands in both nibbles so that a rotation brings plane 3 back to plane 0.
        // For x = 318, x & 3 is 2 and the masks run 44h, 88h, 11h, 22h. The map mask register uses
        // only the low four bits.
        uint8_t mask = uint8_t(0x11 << (c.x & 3));
        for (const Landing& l : c.landings) {
            char out[32], mem[32];
            std::snprintf(out, sizeof out, "out8 3C5 %02X", mask);
            std::snprintf(mem, sizeof mem, "mem8 A000:%04X %02X", l.offset, l.value);
            expected.push_back(out);
            expected.push_back(mem);
            mask = uint8_t(mask << 1 | mask >> 7);
        }
    }
    EXPECT_EQ(lines, expected);

    // Nothing else in display memory changed.
    const auto& planes = pc::machine().vga.planes;
    // Counts the bytes that are not zero over all planes. This works only while the pixel values
    // in the cases are nonzero and no two landings share a place.
    size_t nonzero = 0;
    nonzero += planes.bytes.size() - size_t(std::count(planes.bytes.begin(), planes.bytes.end(), 0));
    EXPECT_EQ(nonzero, c.landings.size());
    for (const Landing& l : c.landings) EXPECT_EQ(planes.at(l.plane, l.offset), l.value);
}

// Worked case: row 10 starts at 800, and x = 318 is plane 2 of byte 800 + 79 = 879. Two pixels
// later x = 320 falls on 880, the first byte of row 11. Row addresses keep 16 bits: 32767 * 80 and
// 65535 * 80 both become 65456, and neither row may draw anything.
INSTANTIATE_TEST_SUITE_P(
    Planar256, RowStore,
    ::testing::Values(
        StoreCase{"FourPlanesOfByte0", 0, 0, 0, {1, 2, 3, 4}, 0, {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}}},
        StoreCase{"Plane3ThenNextByte", 0, 0, 3, {5, 6}, 0, {{3, 0, 5}, {0, 1, 6}}},
        StoreCase{"PastTheRowEndIntoTheNextRow",
                  10,
                  0,
                  318,
                  {7, 8, 9, 10},
                  800,
                  {{2, 879, 7}, {3, 879, 8}, {0, 880, 9}, {1, 880, 10}}},
        StoreCase{"AdvancedRows", 5, 3, 0, {11}, 640, {{0, 640, 11}}},
        StoreCase{"LastRowDrawn", 199, 0, 1, {12}, 15920, {{1, 15920, 12}}},
        StoreCase{"BelowTheScreen", 199, 1, 0, {1, 2, 3}, 16000, {}},
        StoreCase{"FarBelowTheScreen", 32767, 0, 0, {1}, uint16_t(32767 * 80), {}},
        StoreCase{"WrappedRowNumber", 65535, 0, 0, {1}, uint16_t(65535 * 80), {}},
        StoreCase{"NoPixels", 3, 0, 9, {}, 240, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A full buffer stored from x = 2 of row 2 runs on over the row ends. The last pixel, x = 2049,
// shows at column 129 of row 8.
TEST(RowOutput, LongRunStepsThroughPlanesAndBytes) {
    reset_video_state();
    reset_row_output();
    pc::install_machine(fixture::virtual_clock_config());
    set_video_mode(20);
    select_row_writer();
    // Neighbouring values differ by 7, so a pixel that is off by one place or one plane is
    // noticed.
    for (int i = 0; i < row_buffer_size; ++i) RowBuffer[i] = uint8_t(i * 7 + 1);
    locate_row(2);
    store_pixels(2, row_buffer_size);
    for (int i = 0; i < row_buffer_size; ++i) {
        const int x = 2 + i;
        ASSERT_EQ(fixture::planar_pixel(pc::machine(), x % 320, 2 + x / 320), uint8_t(i * 7 + 1)) << i;
    }
    // The map mask holds the last pixel's plane: x = 2049 is plane 1.
    EXPECT_EQ(pc::machine().vga.seq[2] & 0x0F, 0x02);
}

// The stored pixel leaves the map mask on plane 0 alone, so finish_row_output has something to
// undo. The word 0F02h sends index 02h to port 3C4h and 0Fh, all four planes, to 3C5h.
TEST(RowOutput, FinishEnablesAllPlanesWithOneWordWrite) {
    reset_video_state();
    reset_row_output();
    pc::install_machine(fixture::virtual_clock_config());
    set_video_mode(20);
    select_row_writer();
    RowBuffer[0] = 1;
    locate_row(0);
    store_pixels(0, 1);
    std::ostringstream text;
    {
        pc::Trace trace(text);
        pc::machine().trace = &trace;
        finish_row_output();
        pc::machine().trace = nullptr;
    }
    EXPECT_EQ(fixture::trace_lines(text.str()), (Lines{"out16 3C4 0F02"}));
    EXPECT_EQ(pc::machine().vga.seq[2], 0x0F);
}

// The lower limit follows the mode: in mode 23 row 479 is drawn and row 480 is not. x = 4 and x =
// 5 share byte 1 of their row, in planes 0 and 1, so each store is checked in its own plane.
TEST(RowOutput, TallerPlanarModeDrawsItsLowerRows) {
    reset_video_state();
    reset_row_output();
    pc::install_machine(fixture::virtual_clock_config());
    set_video_mode(23);
    select_row_writer();
    RowBuffer[0] = 9;
    locate_row(479);
    store_pixels(4, 1);
    advance_row();
    store_pixels(5, 1);
    EXPECT_EQ(pc::machine().vga.planes.at(0, 479 * 80 + 1), 9);
    EXPECT_EQ(pc::machine().vga.planes.at(1, 480 * 80 + 1), 0);
}

}  // namespace
