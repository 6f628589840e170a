#include "host/outputs/ordered_workers.h"

#include <sched.h>

#include <algorithm>

namespace host {

namespace {

// More threads than this gain nothing: the parts in turn (a frame file's
// name, a hash line) go one after the other anyway, and each thread's
// pieces in hand hold pictures.
constexpr unsigned most_workers = 16;

}  // namespace

unsigned OrderedWorkers::for_this_host() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpus =
        sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
    if (cpus <= 1) return 0;
    return std::min(unsigned(cpus - 1), most_workers);
}

OrderedWorkers::OrderedWorkers(unsigned workers, size_t depth) : depth_(std::max<size_t>(depth, 1)) {
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { run(); });
}

OrderedWorkers::~OrderedWorkers() { abandon(); }

void OrderedWorkers::run() {
    while (true) {
        Piece piece;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            waiting_.wait(lock, [this] { return !queued_.empty() || stopping_; });
            --idle_;
            if (queued_.empty()) return;
            piece = std::move(queued_.front());
            queued_.pop_front();
        }
        piece.work();
        piece.work = nullptr;  // what it held goes before the parts in turn
        // No worker waits for its turn: a finished piece is left for
        // whoever is taking the parts in turn, and the worker that
        // finishes the next one due becomes that one while none is.
        std::unique_lock lock(mutex_);
        done_.emplace(piece.sequence, std::move(piece.in_turn));
        if (taking_turns_) continue;
        taking_turns_ = true;
        for (auto next = done_.find(next_in_turn_); next != done_.end(); next = done_.find(next_in_turn_)) {
            std::function<void()> in_turn = std::move(next->second);
            done_.erase(next);
            lock.unlock();
            in_turn();
            in_turn = nullptr;
            lock.lock();
            ++next_in_turn_;
            --in_hand_;
            if (caller_waiting_) room_.notify_all();
        }
        taking_turns_ = false;
    }
}

void OrderedWorkers::push(std::function<void()> work, std::function<void()> in_turn) {
    if (workers_.empty()) {
        work();
        in_turn();
        return;
    }
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        if (in_hand_ >= depth_) {
            caller_waiting_ = true;
            room_.wait(lock, [this] { return in_hand_ < depth_; });
            caller_waiting_ = false;
        }
        ++in_hand_;
        queued_.push_back(Piece{next_sequence_++, std::move(work), std::move(in_turn)});
        wake = idle_ > 0;
    }
    if (wake) waiting_.notify_one();
}

void OrderedWorkers::drain() {
    std::unique_lock lock(mutex_);
    caller_waiting_ = true;
    room_.wait(lock, [this] { return in_hand_ == 0; });
    caller_waiting_ = false;
}

bool OrderedWorkers::nothing_in_hand() {
    std::lock_guard lock(mutex_);
    return in_hand_ == 0;
}

void OrderedWorkers::abandon() {
    {
        std::lock_guard lock(mutex_);
        // The pieces dropped come after every piece a worker holds, whose
        // turns therefore still come.
        in_hand_ -= queued_.size();
        queued_.clear();
        stopping_ = true;
    }
    waiting_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
    room_.notify_all();
}

}  // namespace host
