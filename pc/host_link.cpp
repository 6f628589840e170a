#include "pc/host_link.h"

#include <chrono>
#include <thread>

#include "pc/machine.h"

namespace pc {

void HostLink::wait_until(Machine& m, uint64_t pit_time) {
    uint64_t now = pc_time_pit(m);
    if (pit_time <= now) return;
    auto ns = std::chrono::nanoseconds((pit_time - now) * 1000000000ull / pit_hz);
    std::this_thread::sleep_for(ns);
}

}  // namespace pc
