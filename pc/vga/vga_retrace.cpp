// Input status 1 and the vertical retrace in time. The beam position
// follows from PC time: dots since power-on at the dot clock, modulo the
// frame the timing registers describe.
#include "pc/machine.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_scan.h"

namespace pc {

namespace {

using u128 = unsigned __int128;

constexpr uint8_t status_display_disabled = 0x01;
constexpr uint8_t status_vertical_retrace = 0x08;

struct Beam {
    uint64_t frame_start_dots;  // dots since power-on at the start of the current frame
    uint32_t line;
    uint32_t dot;  // within the line
};

uint64_t dots_at(const VgaTiming& t, uint64_t pit_time) { return uint64_t(u128(pit_time) * t.dot_clock_hz / pit_hz); }

// First PC time at which `dots` dots have passed.
uint64_t pit_at(const VgaTiming& t, uint64_t dots) {
    return uint64_t((u128(dots) * pit_hz + t.dot_clock_hz - 1) / t.dot_clock_hz);
}

Beam beam_at(const VgaTiming& t, uint64_t pit_time) {
    uint64_t frame_dots = uint64_t(t.dots_per_line) * t.total_lines;
    uint64_t dots = dots_at(t, pit_time);
    uint64_t in_frame = dots % frame_dots;
    return {dots - in_frame, uint32_t(in_frame / t.dots_per_line), uint32_t(in_frame % t.dots_per_line)};
}

bool line_in_retrace(const VgaTiming& t, uint32_t line) {
    // The retrace may run past the last line into the next frame's first.
    uint32_t from_start = (line + t.total_lines - t.retrace_start % t.total_lines) % t.total_lines;
    return t.retrace_start < t.total_lines && from_start < t.retrace_lines;
}

uint8_t status_at(const Vga& v, uint64_t pit_time) {
    VgaTiming t = vga_timing(v);
    Beam beam = beam_at(t, pit_time);
    uint8_t status = 0;
    if (line_in_retrace(t, beam.line)) status |= status_vertical_retrace;
    if (beam.line >= t.displayed_lines || beam.dot >= t.displayed_dots) {
        status |= status_display_disabled;
    }
    return status;
}

bool virtual_clock(const Machine& m) { return m.clock.kind == ClockKind::virtual_time; }

bool poll_follows_other_access(const Vga& v, const Machine& m) {
    return !v.status_read_last || m.last_access != Access::retrace_read;
}

bool virtual_retrace_next(const Vga& v, bool follows_other) { return follows_other ? true : !v.virtual_retrace; }

uint8_t virtual_status(bool retrace) {
    return retrace ? uint8_t(status_vertical_retrace | status_display_disabled) : 0;
}

uint8_t record_poll(Vga& v, uint8_t status) {
    v.ac_flip_flop_data = false;
    v.status_read_last = true;
    v.input_status = status;
    return status;
}

}  // namespace

bool vga_in_vertical_retrace(const Vga& v, uint64_t pit_time) {
    VgaTiming t = vga_timing(v);
    return line_in_retrace(t, beam_at(t, pit_time).line);
}

uint64_t vga_next_retrace_edge(const Vga& v, uint64_t pit_time) {
    VgaTiming t = vga_timing(v);
    uint64_t frame_dots = uint64_t(t.dots_per_line) * t.total_lines;
    if (t.retrace_start >= t.total_lines) return pit_time + pit_at(t, frame_dots);  // never: poll a frame later
    Beam beam = beam_at(t, pit_time);
    uint64_t start = uint64_t(t.retrace_start) * t.dots_per_line;
    uint64_t end = start + uint64_t(t.retrace_lines) * t.dots_per_line;
    uint64_t now = uint64_t(beam.line) * t.dots_per_line + beam.dot;
    uint64_t edge;
    if (end > frame_dots && now < end - frame_dots) {
        edge = end - frame_dots;  // the tail of a retrace that began last frame
    } else if (now < start) {
        edge = start;
    } else if (now < end) {
        edge = end;
    } else {
        edge = start + frame_dots;
    }
    uint64_t at = pit_at(t, beam.frame_start_dots + edge);
    return at > pit_time ? at : pit_time + 1;
}

uint8_t vga_read_input_status(Vga& v, const Machine& m) {
    if (!virtual_clock(m)) return record_poll(v, status_at(v, pc_time_pit(m)));
    v.virtual_retrace = virtual_retrace_next(v, poll_follows_other_access(v, m));
    return record_poll(v, virtual_status(v.virtual_retrace));
}

uint8_t vga_peek_input_status(const Vga& v, const Machine& m) {
    if (!virtual_clock(m)) return status_at(v, pc_time_pit(m));
    return virtual_status(virtual_retrace_next(v, poll_follows_other_access(v, m)));
}

uint8_t vga_read_input_status(Vga& v) {
    v.virtual_retrace = virtual_retrace_next(v, !v.status_read_last);
    return record_poll(v, virtual_status(v.virtual_retrace));
}

uint8_t vga_peek_input_status(const Vga& v) { return virtual_status(virtual_retrace_next(v, !v.status_read_last)); }

}  // namespace pc
