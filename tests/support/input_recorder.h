// An input sink that keeps what a front end delivered, in order.
#pragma once
#include <cstdint>
#include <vector>
#include "host/session/display.h"

namespace fixture {

struct InputRecorder : host::InputSink {
    std::vector<uint16_t> keys;
    int quit_requests = 0;
    void key_typed(uint16_t bios_key) override { keys.push_back(bios_key); }
    void quit_requested() override { ++quit_requests; }
};

}  // namespace fixture
