// Types the scheduled keys into the PC's keyboard buffer at their moments:
// at start, when PC time reaches a key's time, or just before a given
// keyboard-status poll is answered.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include "host/cli/options.h"
#include "pc/machine.h"

namespace host {

class KeyFeeder {
public:
    // `typed` hears of each key as it goes into the buffer: its index in
    // the order the keys are due, and the key.
    using Typed = std::function<void(size_t index, uint16_t key)>;
    explicit KeyFeeder(std::vector<ScheduledKey> keys, Typed typed = {});

    // Keys typed at start and those whose time has come.
    void on_time(pc::Machine& m);
    // The `poll`-th keyboard-status poll is about to be answered.
    void on_poll(pc::Machine& m, uint32_t poll);
    // The earliest PC time of a key still to come, if any.
    std::optional<uint64_t> next_time() const;
    // The keys not typed yet, in the order they are due.
    std::vector<ScheduledKey> untyped() const;
    size_t size() const { return keys_.size(); }
    // Which keys are typed already (by index), after a replay typed them.
    void set_typed(std::vector<bool> typed) { typed_ = std::move(typed); }

private:
    void type(pc::Machine& m, size_t index);

    std::vector<ScheduledKey> keys_;
    std::vector<bool> typed_;
    Typed on_typed_;
};

}  // namespace host
