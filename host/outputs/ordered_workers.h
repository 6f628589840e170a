// Work done behind the run on a few threads, with its results taken in
// the order it was handed over: the frame pictures' files and the frame
// hashes' lines. Each piece has a part any worker does at any time (zlib,
// MD5) and a part done in turn, one piece after the other (writing the
// file, the line). The program's thread hands a piece over and goes on; it
// waits only while as many pieces as allowed are in hand, which bounds the
// memory they hold.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

class OrderedWorkers {
public:
    // `workers`: threads; 0 does each piece on the caller's thread at
    // once. `depth`: pieces in hand at most (at least 1).
    OrderedWorkers(unsigned workers, size_t depth);
    ~OrderedWorkers();  // abandons what is not begun
    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    // `work` on a worker, then `in_turn` once every piece handed over
    // before it had its own.
    void push(std::function<void()> work, std::function<void()> in_turn);
    // Returns once every piece handed over is done.
    void drain();
    // Every piece handed over is done: one the caller does itself now
    // comes in its order. A piece too small to be worth a handover is
    // done so.
    bool nothing_in_hand();
    // Pieces not begun are dropped; returns once the workers stopped.
    void abandon();

    // The workers this host gets: the CPUs the process may run on but one
    // (the program's), at most a few; none on a single CPU, where a thread
    // of its own would only take turns with the program.
    static unsigned for_this_host();

private:
    struct Piece {
        uint64_t sequence = 0;
        std::function<void()> work;
        std::function<void()> in_turn;
    };

    void run();

    const size_t depth_;
    std::mutex mutex_;
    std::condition_variable room_;     // the caller: a piece was done
    std::condition_variable waiting_;  // the workers: a piece came, or the end
    std::deque<Piece> queued_;
    size_t in_hand_ = 0;
    uint64_t next_sequence_ = 0;
    uint64_t next_in_turn_ = 0;
    bool stopping_ = false;
    // Who sleeps on which condition: a wake-up is a system call, made only
    // for a thread that waits.
    unsigned idle_ = 0;
    bool caller_waiting_ = false;
    // The pieces whose work is done, by sequence, until their turn comes;
    // a worker takes the parts in turn of all that are due.
    std::map<uint64_t, std::function<void()>> done_;
    bool taking_turns_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace host
