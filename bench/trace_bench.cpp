// The trace recorder's cost per line: a mix of lines as a decoder's trace
// has them (map-mask port writes, display-memory writes that do not fold,
// a fill that does, a retrace poll, a DOS read), recorded into a stream
// that takes the bytes and keeps nothing, so only the formatting and the
// handing over are timed.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <vector>

#include "pc/trace.h"

namespace {

class CountingBuffer final : public std::streambuf {
public:
    size_t bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override {
        bytes += size_t(count);
        return count;
    }
    int_type overflow(int_type c) override {
        ++bytes;
        return traits_type::not_eof(c);
    }
};

std::vector<pc::TraceEvent> line_mix() {
    using Kind = pc::TraceEvent::Kind;
    std::vector<pc::TraceEvent> events;
    for (uint16_t i = 0; i < 64; ++i) {
        pc::TraceEvent mask{Kind::port_out, 8, 0x3C5, 0, 0, uint8_t(1u << (i & 3)), {}};
        pc::TraceEvent store{Kind::mem_write, 8, 0, 0xA000, uint16_t(i * 80 + 3), uint8_t(i * 37), {}};
        events.push_back(mask);
        events.push_back(store);
    }
    pc::TraceEvent poll{Kind::port_in, 8, 0x3DA, 0, 0, 0x08, {}};
    events.push_back(poll);
    pc::TraceEvent read{Kind::service, 8, 0, 0, 0, 0, "int21 3F read bx=0005 cx=1000 -> cf=0 ax=1000"};
    events.push_back(read);
    return events;
}

void BM_TraceLines(benchmark::State& state) {
    const std::vector<pc::TraceEvent> events = line_mix();
    CountingBuffer sink;
    std::ostream out(&sink);
    pc::Trace trace(out);
    for (auto _ : state)
        for (const pc::TraceEvent& e : events) trace.record(e);
    trace.flush();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(events.size()));
    state.counters["bytes_per_line"] = double(sink.bytes) / double(state.iterations() * events.size());
}
BENCHMARK(BM_TraceLines);

}  // namespace
