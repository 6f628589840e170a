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
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "host/output_paths/output_file.h"
#include "host/outputs/ordered_workers.h"
#include "pc/picture.h"

namespace host {

class PictureFileQueue {
public:
    // `workers`: threads that encode; 0 encodes and writes on the caller's
    // thread, at once. `depth`: the pictures queued or being encoded at
    // most (at least 1). `level`: zlib's level, 0-9.
    PictureFileQueue(int level, unsigned workers, size_t depth) : level_(level), workers_(workers, depth) {}
    PictureFileQueue(const PictureFileQueue&) = delete;
    PictureFileQueue& operator=(const PictureFileQueue&) = delete;

    // Queues `picture` for `path`. `repeat`: it is the picture queued last,
    // whose file's bytes are then written again without encoding.
    void push(const pc::Picture& picture, std::filesystem::path path, bool repeat);
    // Returns once every picture queued is written or given up.
    void drain() { workers_.drain(); }
    // Pictures not yet being encoded are dropped, and none is written
    // after; returns once the workers have stopped.
    void abandon();

    uint32_t written() const;
    // The first failure, "frame PATH and the frames after it not written:
    // WHY"; empty while there is none.
    std::string error() const;

private:
    // A picture's PNG, made once by the worker that encodes it and read by
    // the workers that write its repeats' files, which wait for it.
    struct Encoded {
        std::mutex mutex;
        std::condition_variable done;
        bool ready = false;
        std::vector<uint8_t> bytes;
        std::string error;

        void set(std::vector<uint8_t> made, std::string failure);
        // Waits until set; the bytes, or null with `error` set.
        const std::vector<uint8_t>* get(std::string& failure);
    };
    struct Job {
        pc::Picture picture;  // none for a repeat
        bool repeat = false;
        std::filesystem::path path;
        std::shared_ptr<Encoded> png;      // its own, or the repeated picture's
        std::unique_ptr<OutputFile> file;  // written, not yet named
        std::string error;
    };

    // The job's PNG and its file's bytes; on any worker.
    void work(Job& job);
    // The job's file named; called in turn.
    void write(Job& job);
    // A picture could not be written, or the queue was abandoned.
    bool given_up() const;

    const int level_;
    mutable std::mutex mutex_;  // what the in-turn part and the caller share
    bool abandoned_ = false;
    uint32_t written_ = 0;
    std::string error_;
    std::shared_ptr<Encoded> last_png_;  // the last picture pushed that was no repeat; the caller's
    OrderedWorkers workers_;             // last: stopped before the rest goes
};

}  // namespace host
