// The frame pictures' way to disk: each picture queued is encoded as a PNG
// on a small pool of worker threads and written through the output file
// door, in the order queued, so that the folder always holds a whole
// prefix of the sequence. The program's thread hands a picture over and
// goes on; it waits for zlib only while the queue holds as many pictures
// as it may, so the memory the frames take stays a few pictures' worth.
//
// After the first picture that cannot be written (a full disk, most
// likely) nothing more is written: a sequence with holes would be worse
// than a short one.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "pc/picture.h"

namespace host {

class PictureFileQueue {
public:
    // `workers`: threads that encode; 0 encodes and writes on the caller's
    // thread, at once. `depth`: the pictures queued or being encoded at
    // most (at least 1). `level`: zlib's level, 0-9.
    PictureFileQueue(int level, unsigned workers, size_t depth);
    ~PictureFileQueue();  // abandons what is not written yet
    PictureFileQueue(const PictureFileQueue&) = delete;
    PictureFileQueue& operator=(const PictureFileQueue&) = delete;

    // Queues `picture` for `path`. `repeat`: it is the picture queued last,
    // whose file's bytes are then written again without encoding.
    void push(const pc::Picture& picture, std::filesystem::path path, bool repeat);
    // Returns once every picture queued is written or given up.
    void drain();
    // Pictures not yet being written are dropped; returns once the workers
    // have stopped.
    void abandon();

    uint32_t written() const;
    // The first failure, "frame PATH and the frames after it not written:
    // WHY"; empty while there is none.
    std::string error() const;

    // The workers a queue of the frames gets on this host: the CPUs the
    // process may run on but one (the program's), at most a few; none on
    // a single CPU, where a thread of its own would only take turns.
    static unsigned workers_for_this_host();

private:
    struct Job {
        uint64_t sequence = 0;
        pc::Picture picture;
        std::filesystem::path path;
        bool repeat = false;
        std::vector<uint8_t> bytes;
        std::string encode_error;
    };

    void work();
    void encode(Job& job) const;
    // Job's file, with the lock not held; the caller has the writing turn.
    void write(Job& job);

    const int level_;
    const size_t depth_;
    mutable std::mutex mutex_;
    std::condition_variable room_;     // the producer: a job was done
    std::condition_variable waiting_;  // the workers: a job came, or the end
    std::condition_variable turn_;     // a worker: the job before its own is written
    std::deque<Job> queued_;
    size_t in_hand_ = 0;  // queued and being encoded or written
    uint64_t next_sequence_ = 0;
    uint64_t next_to_write_ = 0;
    bool stopping_ = false;
    bool abandoned_ = false;
    uint32_t written_ = 0;
    std::string error_;
    std::vector<uint8_t> last_bytes_;  // the last file written, for repeats
    std::vector<std::thread> workers_;
};

}  // namespace host
