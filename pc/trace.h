// The trace recorder: what the program itself does on the PC, one line per
// event, in order. Runs of identical consecutive events fold into one line
// with a count; memory writes of one value at consecutive addresses count as
// identical, so a memory fill is one line.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

namespace pc {

struct TraceEvent {
    enum class Kind : uint8_t {
        port_out, port_in,      // width, port, value
        mem_write,              // width, segment:offset, value
        service,                // text: call and registers on entry, "->", results
        interrupts_off, interrupts_on,
    };
    Kind kind{};
    uint8_t width = 8;          // 8 or 16
    uint16_t port = 0;
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint16_t value = 0;
    std::string text;           // service calls only
};

class Trace {
public:
    explicit Trace(std::ostream& out) : out_(out) {}
    ~Trace() { flush(); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    void record(const TraceEvent& event);
    void flush();                // writes the pending folded line
    bool failed() const { return !out_; }

    // The line format, for tests and documentation.
    static std::string format(const TraceEvent& event, uint32_t count);

private:
    bool continues_run(const TraceEvent& event) const;

    std::ostream& out_;
    TraceEvent pending_{};
    uint32_t pending_count_ = 0;
};

}  // namespace pc
