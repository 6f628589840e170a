// The model's own checks (pc/check.h) catch what would otherwise go
// unnoticed: a staged run longer than the RowBuffer, a stream position
// beyond its buffer, a pixel stored where the VGA's window does not reach.
// They are compiled into sanitizer and fuzz builds only.
#include <gtest/gtest.h>

#include "flic/flic_stream.h"
#include "host/platform/posix_platform.h"
#include "pc/check.h"
#include "pc/machine.h"
#include "support/run_fixture.h"
#include "video/row_output.h"
#include "video/set_video_mode.h"
#include "video/video_state.h"

namespace {

#if FLICPLAY_CHECKS

// A PC in the playback mode with the row writer selected; a failed check
// reports on stderr, as flicplay's does.
void playback_mode() {
    host::report_checks_on_stderr();
    reset_video_state();
    reset_row_output();
    pc::install_machine(fixture::virtual_clock_config());
    set_video_mode(20);
    select_row_writer();
    locate_row(0);
}

TEST(ModelChecksDeathTest, ARunLongerThanTheRowBuffer) {
    playback_mode();
    store_pixels(0, row_buffer_size);  // the longest there is
    EXPECT_DEATH(store_pixels(0, row_buffer_size + 1), "model check failed: n <= row_buffer_size");
}

TEST(ModelChecksDeathTest, AStreamPositionBeyondItsBuffer) {
    static uint8_t buffer[16];
    host::report_checks_on_stderr();
    reset_flic_stream();
    attach_stream_buffer(buffer, sizeof buffer);
    FlicStream.bytes_left = 8;
    FlicStream.read_pos = buffer + 8;
    fetch_byte();  // read_pos + bytes_left at the buffer's end: fine
    FlicStream.read_pos = buffer + 10;
    EXPECT_DEATH(fetch_byte(), "model check failed: stream_within_buffer");
}

TEST(ModelChecksDeathTest, APixelOutsideTheDisplayWindow) {
    playback_mode();
    RowBuffer[0] = 7;
    store_pixels(0, 1);
    // Mode 20 maps A0000h-AFFFFh; a page at B800h would lose its pixels.
    VideoState.page_segment = 0xB800;
    EXPECT_DEATH(store_pixels(0, 1), "model check failed: inside_display_window");
}

#else

TEST(ModelChecks, CompiledOutOfThisBuild) { GTEST_SKIP() << "the model's checks are in sanitizer builds"; }

#endif

}  // namespace
