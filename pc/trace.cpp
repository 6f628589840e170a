/*
 * Turns events into text lines and passes them to the stream in blocks. record() holds back one
 * event and its count; an event that does not continue that run makes write_pending() format the
 * held one into the block, then takes its place. drain() empties the block when the next line
 * might not fit. Output therefore lags behind record() until flush() writes the held line, drains
 * the block and flushes the stream, in that order.
 */
#include "pc/trace.h"

#include <cstring>
#include <limits>

namespace pc {

namespace {

constexpr size_t block_size = size_t(256) << 10;
// The longest line but a service call's: "mem16 FFFF:FFFF FFFF x4294967295".
constexpr size_t longest_plain_line = 48;

// The put functions return the place just past what they wrote and add no terminating zero, so
// calls can be chained. The caller must have the room ready.
char* put(char* at, const char* text) {
    while (*text) *at++ = *text++;
    return at;
}

// Upper-case hexadecimal, at least `digits` digits (more when the value
// needs them); values are at most 16 bits.
char* put_hex(char* at, unsigned value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    if (digits < 4 && value > 0xFFFu)
        digits = 4;
    else if (digits < 3 && value > 0xFFu)
        digits = 3;
    else if (digits < 2 && value > 0xFu)
        digits = 2;
    for (int i = digits - 1; i >= 0; --i) *at++ = hex[(value >> (4 * i)) & 0xF];
    return at;
}

char* put_decimal(char* at, uint32_t value) {
    // Ten digits hold the largest count, 4294967295. They are produced last first: 128 is stored
    // as 8, 2, 1 and copied out from the back.
    char reversed[10];
    int n = 0;
    do {
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *at++ = reversed[--n];
    return at;
}

char* put_value(char* at, const TraceEvent& e) {
    return e.width == 16 ? put_hex(at, e.value, 4) : put_hex(at, e.value & 0xFFu, 2);
}

// The line of `e` but its count, when it is not a service call's.
char* put_plain_event(char* at, const TraceEvent& e) {
    const char* width = e.width == 16 ? "16 " : "8 ";
    switch (e.kind) {
    case TraceEvent::Kind::port_out:
        at = put(put(at, "out"), width);
        at = put_hex(at, e.port, 3);
        *at++ = ' ';
        return put_value(at, e);
    case TraceEvent::Kind::port_in:
        at = put(put(at, "in"), width);
        at = put(put_hex(at, e.port, 3), " -> ");
        return put_value(at, e);
    case TraceEvent::Kind::mem_write:
        at = put(put(at, "mem"), width);
        at = put_hex(at, e.segment, 4);
        *at++ = ':';
        at = put_hex(at, e.offset, 4);
        *at++ = ' ';
        return put_value(at, e);
    case TraceEvent::Kind::interrupts_off: return put(at, "cli");
    case TraceEvent::Kind::interrupts_on: return put(at, "sti");
    // Writes nothing: a service's text has no fixed bound, so format() and write_pending() place
    // it themselves.
    case TraceEvent::Kind::service: break;
    }
    return at;
}

char* put_count(char* at, uint32_t count) {
    if (count <= 1) return at;
    *at++ = ' ';
    *at++ = 'x';
    return put_decimal(at, count);
}

}  // namespace

Trace::Trace(std::ostream& out) : out_(out), block_(new char[block_size]) {}

std::string Trace::format(const TraceEvent& e, uint32_t count) {
    char line[longest_plain_line];
    if (e.kind == TraceEvent::Kind::service) {
        char* end = put_count(line, count);
        return e.text + std::string(line, end);
    }
    char* end = put_count(put_plain_event(line, e), count);
    return std::string(line, end);
}

bool Trace::continues_run(const TraceEvent& e) const {
    // A full count begins a new line. One more would wrap it to 0, which stands for no event held,
    // and the run would be dropped.
    if (pending_count_ == 0 || pending_count_ == std::numeric_limits<uint32_t>::max()) return false;
    const TraceEvent& p = pending_;
    if (e.kind != p.kind) return false;
    switch (e.kind) {
    case TraceEvent::Kind::port_out:
    case TraceEvent::Kind::port_in: return e.width == p.width && e.port == p.port && e.value == p.value;
    // pending_ stays the run's first event, so the count gives the distance from it: words
    // starting at FFFCh expect FFFEh after one event and 0000h after two.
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
    write_pending();
    pending_ = event;
    pending_count_ = 1;
}

void Trace::drain() {
    if (used_ > 0) out_.write(block_.get(), std::streamsize(used_));
    used_ = 0;
}

void Trace::write_pending() {
    if (pending_count_ == 0) return;
    const size_t text_size = pending_.kind == TraceEvent::Kind::service ? pending_.text.size() : 0;
    // The 48 spare bytes cover a plain line, or the count after a service's text, plus the
    // newline. For text too long for the block this holds whatever used_ is, so earlier lines
    // reach the stream before the long one is written directly.
    if (block_size - used_ < text_size + longest_plain_line) drain();
    if (text_size + longest_plain_line > block_size) {
        // A service line longer than the block (a long DOS string) goes
        // by itself.
        out_ << format(pending_, pending_count_) << '\n';
    } else {
        char* at = block_.get() + used_;
        if (text_size > 0) {
            std::memcpy(at, pending_.text.data(), text_size);
            at += text_size;
        } else {
            at = put_plain_event(at, pending_);
        }
        at = put_count(at, pending_count_);
        *at++ = '\n';
        used_ = size_t(at - block_.get());
    }
    pending_count_ = 0;
}

void Trace::flush() {
    write_pending();
    drain();
    out_.flush();
}

}  // namespace pc
