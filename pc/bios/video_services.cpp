// INT 10h as the program calls it: the host hears of the call, the trace
// records it with its registers and results, the BIOS does the work.
#include "pc/service_call.h"
#include "pc/services.h"
#include "pc/bios/video_bios.h"

namespace pc {

void video_set_mode(uint8_t al) {
    Machine& m = enter_service(Service::video_set_mode);
    // The line is built only when a trace is on, so an untraced call does no string work. Nothing
    // comes back from a mode set, so it can be recorded before the BIOS acts.
    if (m.trace) trace_service(m, "int10 00 set mode al=" + hex2(al));
    bios_set_mode(m, al);
}

CursorInfo video_get_cursor(uint8_t page) {
    Machine& m = enter_service(Service::video_get_cursor);
    // The BIOS is asked before the trace is written, because the line also shows the results.
    CursorInfo info = bios_get_cursor(m, page);
    if (m.trace) {
        trace_service(m, "int10 03 get cursor bh=" + hex2(page) + " -> dh=" + hex2(info.row) + " dl=" +
                             hex2(info.column) + " ch=" + hex2(info.start_line) + " cl=" + hex2(info.end_line));
    }
    return info;
}

VideoModeInfo video_get_mode() {
    Machine& m = enter_service(Service::video_get_mode);
    VideoModeInfo info = bios_get_mode(m);
    if (m.trace) {
        trace_service(
            m, "int10 0F get mode -> al=" + hex2(info.mode) + " ah=" + hex2(info.columns) + " bh=" + hex2(info.page));
    }
    return info;
}

// `table17` must point to 17 readable bytes: the trace loop reads indexes 0 to 16 with no null
// check.
void video_set_palette_registers(const uint8_t* table17) {
    Machine& m = enter_service(Service::video_set_palette_registers);
    if (m.trace) {
        std::string text = "int10 1002 set palette registers";
        for (int i = 0; i < 17; ++i) text += " " + hex2(table17[i]);
        trace_service(m, text);
    }
    bios_set_palette_registers(m, table17);
}

// `bl` goes to the trace and the BIOS as given, without a range check here.
void video_toggle_blink(uint8_t bl) {
    Machine& m = enter_service(Service::video_toggle_blink);
    if (m.trace) trace_service(m, "int10 1003 toggle blink bl=" + hex2(bl));
    bios_toggle_blink(m, bl);
}

}  // namespace pc
