// The trace recorder: what the program itself does on the PC, one line per
// event, in order. Runs of identical consecutive events fold into one line
// with a count; memory writes of one width and value at consecutive
// addresses (the offset stepping by the width) count as identical, so a
// memory fill is one line.
//
// Line format (all numbers hexadecimal, upper case; bytes 2 digits, words
// 4 digits, ports at least 3 digits):
//
//   out8 3C5 11                     byte written to a port
//   out16 3C4 0604                  word written to a port (low byte to 3C4h, high to 3C5h)
//   in8 3DA -> 08                   byte read from a port
//   in16 3C4 -> 0E04                word read (low byte from 3C4h, high from 3C5h)
//   mem8 0040:0049 07               byte written to memory at segment:offset
//   mem16 A000:0000 0000            word written to memory
//   cli                             interrupts disabled
//   sti                             interrupts enabled
//   int21 3D open "CHUNK.NFO" al=00 -> cf=0 ax=0005
//   int21 3F read bx=0005 cx=1000 -> cf=0 ax=0080
//   int21 42 seek bx=0005 al=00 cx:dx=0000:0080 -> cf=0 dx:ax=0000:0080
//   int21 3E close bx=0005 -> cf=0
//   int21 09 display "\x1B[2J"
//   int21 4C terminate al=00
//   int10 00 set mode al=13
//   int16 01 check -> zf=1          (zf=0 ax=011B when a key waits)
//   int16 00 read -> ax=011B
//   int1A 00 ticks -> cx:dx=0012:3456 al=00
//
// A failed DOS call shows "-> cf=1 ax=" and the error code. In quoted
// strings a byte outside 20h-7Eh, a quote and a backslash are written as
// \xHH. A folded run is its first event's line followed by " x" and the
// number of events in decimal, e.g. "mem8 A000:0000 00 x65536".
#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace pc {

struct TraceEvent {
    enum class Kind : uint8_t {
        port_out,
        port_in,    // width, port, value
        mem_write,  // width, segment:offset, value
        service,    // text: call and registers on entry, "->", results
        interrupts_off,
        interrupts_on,
    };
    Kind kind{};
    uint8_t width = 8;  // 8 or 16
    uint16_t port = 0;
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint16_t value = 0;
    std::string text;  // service calls only
};

class Trace {
public:
    explicit Trace(std::ostream& out);
    ~Trace() { flush(); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    void record(const TraceEvent& event);
    void flush();  // writes the pending folded line and flushes the stream
    bool failed() const { return !out_; }

    // The line format, for tests and documentation.
    static std::string format(const TraceEvent& event, uint32_t count);

private:
    bool continues_run(const TraceEvent& event) const;
    void write_pending();
    // The lines gathered so far to the stream, in one write.
    void drain();

    std::ostream& out_;
    TraceEvent pending_{};
    uint32_t pending_count_ = 0;
    // A trace runs to millions of lines: they are formatted here, by hand,
    // and reach the stream a block at a time.
    std::unique_ptr<char[]> block_;
    size_t used_ = 0;
};

}  // namespace pc
