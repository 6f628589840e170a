// The player's frame wait under the virtual clock: its loop of INT 1Ah
// tick reads, one per tick, as the session of a run hears them (no display,
// no outputs, no trace), and as a host that asks to hear of every call.
// Per tick: the item rate.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "flic/frame_walk.h"
#include "host/cli/options.h"
#include "host/session/session_host.h"
#include "pc/machine.h"

namespace {

constexpr uint16_t ticks_per_wait = 65535;

// A host that hears of every service call and does nothing with it.
class EveryCallHost final : public pc::HostLink {
public:
    void before_service(pc::Machine&, pc::Service) override { ++calls; }
    uint64_t calls = 0;
};

void run_waits(benchmark::State& state, pc::HostLink& host) {
    bench::install_playback_machine();
    pc::machine().host = &host;
    for (auto _ : state) wait_ticks(ticks_per_wait);
    pc::machine().host = nullptr;
    state.SetItemsProcessed(int64_t(state.iterations()) * ticks_per_wait);
}

void BM_VirtualWaitSession(benchmark::State& state) {
    host::Options options;
    options.display = host::DisplayKind::none;
    options.clock = pc::ClockKind::virtual_time;
    host::SessionHost session(options, nullptr, nullptr, nullptr);
    run_waits(state, session);
}
BENCHMARK(BM_VirtualWaitSession)->Unit(benchmark::kMicrosecond);

void BM_VirtualWaitEveryCall(benchmark::State& state) {
    EveryCallHost host;
    run_waits(state, host);
}
BENCHMARK(BM_VirtualWaitEveryCall)->Unit(benchmark::kMicrosecond);

}  // namespace
