// The door through which DOS standard output leaves the virtual PC: the
// bytes the program writes, in order. Each write reaches the sink before
// the DOS call returns, as standard output on DOS is unbuffered as far as
// the program can tell. What the sink does with them is the host's affair.
#pragma once
#include <cstddef>

namespace pc {

class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void write(const char* bytes, size_t count) = 0;
};

}  // namespace pc
