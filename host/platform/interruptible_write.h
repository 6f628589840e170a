// Writes that a signal can end. A FIFO whose reader stopped reading, or a
// pipe into a program that sleeps, blocks a plain write(2) for as long as
// it likes, and a signal that arrives just before the call is not seen
// until the reader moves. Here the descriptor is polled together with the
// signal wake pipe (signal_wake.h) and written in pieces the pipe takes at
// once, so that a signal that ends the host ends the write too.
#pragma once
#include <cstddef>
#include <string>

namespace host {

// Writes every byte to `fd`. False with `error` set to the system's reason
// (EPIPE: the reader went away) or to "interrupted by SIGTERM" when a
// signal that ends the host came first.
bool write_fully(int fd, const char* bytes, size_t count, std::string& error);

// Whether a write_fully() met a pipe or FIFO whose reader had gone
// (EPIPE): what the run still makes can reach no one there, so the run
// ends, as a program that SIGPIPE kills would, but cleaned up.
bool a_reader_went_away();

}  // namespace host
