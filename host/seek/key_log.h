// Every key the host put into the PC's keyboard buffer, by the keyboard
// poll at which the program could first see it. The program looks at the
// buffer only at its polls, so a key typed anywhere between poll N-1 and
// poll N (live, from a scheduled moment of PC time, or the Esc of a quit
// request) is the same to it as one typed just before poll N: a run
// replayed from power-on with the logged keys typed there is the run the
// user saw, whatever the clock did meanwhile.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct LoggedKey {
    uint32_t poll = 0;  // 1-based, as frame ends are counted
    uint16_t key = 0;   // BIOS word
    // The scheduled key (KeyFeeder's order) it was, or -1 for one the user typed.
    int32_t scheduled = -1;
    bool operator==(const LoggedKey&) const = default;
};

class KeyLog {
public:
    void record(const LoggedKey& key) { keys_.push_back(key); }
    const std::vector<LoggedKey>& keys() const { return keys_; }
    // A replay to frame end `poll` makes a new future: what came after is gone.
    void forget_after(uint32_t poll);
    // The scheduled keys (by index, of `count`) typed by poll `poll`.
    std::vector<bool> scheduled_typed_by(uint32_t poll, size_t count) const;

private:
    std::vector<LoggedKey> keys_;  // in the order typed, so by poll
};

// Hands the logged keys to a replayed run poll by poll.
class KeyReplay {
public:
    explicit KeyReplay(const KeyLog* log = nullptr) : log_(log) {}
    // Calls `type(key)` for each key logged for `poll`, in order.
    template <class Type>
    void at_poll(uint32_t poll, Type&& type) {
        if (!log_) return;
        const std::vector<LoggedKey>& keys = log_->keys();
        while (next_ < keys.size() && keys[next_].poll <= poll) type(keys[next_++].key);
    }

private:
    const KeyLog* log_;
    size_t next_ = 0;
};

}  // namespace host
