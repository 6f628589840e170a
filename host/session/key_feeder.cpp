#include "host/session/key_feeder.h"

#include <algorithm>

namespace host {

namespace {

// Keys due at the same check are typed in the order of their moments; keys
// of the same moment in the order given.
bool earlier(const ScheduledKey& a, const ScheduledKey& b) {
    if (a.at != b.at) return a.at < b.at;
    if (a.at == ScheduledKey::At::pit) return a.pit_time < b.pit_time;
    if (a.at == ScheduledKey::At::poll) return a.poll < b.poll;
    return false;
}

}  // namespace

KeyFeeder::KeyFeeder(std::vector<ScheduledKey> keys, Typed typed)
    : keys_(std::move(keys)), typed_(keys_.size(), false), on_typed_(std::move(typed)) {
    std::stable_sort(keys_.begin(), keys_.end(), earlier);
}

void KeyFeeder::type(pc::Machine& m, size_t index) {
    typed_[index] = true;
    m.keyboard.push(keys_[index].key);  // a full buffer drops the key, as on the real PC
    if (on_typed_) on_typed_(index, keys_[index].key);
}

void KeyFeeder::on_time(pc::Machine& m) {
    uint64_t now = pc::pc_time_pit(m);
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (typed_[i]) continue;
        const ScheduledKey& k = keys_[i];
        if (k.at == ScheduledKey::At::start || (k.at == ScheduledKey::At::pit && k.pit_time <= now)) type(m, i);
    }
}

void KeyFeeder::on_poll(pc::Machine& m, uint32_t poll) {
    on_time(m);
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (!typed_[i] && keys_[i].at == ScheduledKey::At::poll && keys_[i].poll <= poll) type(m, i);
    }
}

std::optional<uint64_t> KeyFeeder::next_time() const {
    std::optional<uint64_t> next;
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (typed_[i] || keys_[i].at != ScheduledKey::At::pit) continue;
        if (!next || keys_[i].pit_time < *next) next = keys_[i].pit_time;
    }
    return next;
}

std::vector<ScheduledKey> KeyFeeder::untyped() const {
    std::vector<ScheduledKey> keys;
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (!typed_[i]) keys.push_back(keys_[i]);
    }
    return keys;
}

}  // namespace host
