/*
 * Folds runs of events into counted lines. record holds the current run back as its first event
 * and a count, and continues_run decides whether the next event extends it. One that does not
 * makes write_pending format and emit the line, so the last run stays unwritten until flush.
 */
#include "pc/trace.h"

#include <limits>

#include "pc/hex_text.h"

namespace pc {

namespace {

std::string hex(unsigned value, int digits) { return hex_text(value, digits); }

std::string value_text(const TraceEvent& e) { return e.width == 16 ? hex(e.value, 4) : hex(e.value & 0xFF, 2); }

std::string width_text(const TraceEvent& e) { return e.width == 16 ? "16" : "8"; }

}  // namespace

std::string Trace::format(const TraceEvent& e, uint32_t count) {
    std::string line;
    switch (e.kind) {
    case TraceEvent::Kind::port_out: line = "out" + width_text(e) + " " + hex(e.port, 3) + " " + value_text(e); break;
    case TraceEvent::Kind::port_in: line = "in" + width_text(e) + " " + hex(e.port, 3) + " -> " + value_text(e); break;
    case TraceEvent::Kind::mem_write:
        line = "mem" + width_text(e) + " " + hex(e.segment, 4) + ":" + hex(e.offset, 4) + " " + value_text(e);
        break;
    case TraceEvent::Kind::service: line = e.text; break;
    case TraceEvent::Kind::interrupts_off: line = "cli"; break;
    case TraceEvent::Kind::interrupts_on: line = "sti"; break;
    }
    if (count > 1) line += " x" + std::to_string(count);
    return line;
}

bool Trace::continues_run(const TraceEvent& e) const {
    // With a count of 0 nothing is pending and pending_ is stale. At the maximum the run ends, as
    // one more would wrap the count to 0 and lose the line.
    if (pending_count_ == 0 || pending_count_ == std::numeric_limits<uint32_t>::max()) return false;
    const TraceEvent& p = pending_;
    if (e.kind != p.kind) return false;
    switch (e.kind) {
    case TraceEvent::Kind::port_out:
    case TraceEvent::Kind::port_in: return e.width == p.width && e.port == p.port && e.value == p.value;
    // pending_ stays the run's first event, so the count gives the next offset: words from 0010h,
    // three pending, expect 0010h + 2 * 3 = 0016h.
    case TraceEvent::Kind::mem_write: {
        // A fill: same width and value, each write one width further on.
        // The offset wraps within the segment as the CPU's does.
        uint16_t next = uint16_t(p.offset + (p.width / 8) * pending_count_);
        return e.width == p.width && e.value == p.value && e.segment == p.segment && e.offset == next;
    }
    case TraceEvent::Kind::service: return e.text == p.text;
    case TraceEvent::Kind::interrupts_off:
    case TraceEvent::Kind::interrupts_on: return true;
    }
    return false;
}

void Trace::record(const TraceEvent& event) {
    if (continues_run(event)) {
        ++pending_count_;
        return;
    }
    // The old run goes out before pending_ is overwritten, which keeps lines in event order.
    write_pending();
    pending_ = event;
    pending_count_ = 1;
}

void Trace::write_pending() {
    if (pending_count_ == 0) return;
    out_ << format(pending_, pending_count_) << '\n';
    // A repeated flush then writes no second line, and an identical later event starts a new run.
    pending_count_ = 0;
}

void Trace::flush() {
    write_pending();
    out_.flush();
}

}  // namespace pc
