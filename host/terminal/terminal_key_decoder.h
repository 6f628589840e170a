// Turns the bytes a terminal sends for keys into BIOS keyboard words. A
// terminal sends Esc as a lone ESC byte but also starts the sequences of the
// arrow and function keys with one, so a lone ESC counts as Esc only once no
// further byte has followed it for a while.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include "host/session/display.h"

namespace host {

class TerminalKeyDecoder {
public:
    // How long an ESC waits for the rest of a sequence.
    static constexpr int64_t escape_wait_ns = 30'000'000;

    // Bytes read from the terminal at host time `now_ns`. Ctrl+C (03h, the
    // terminal being raw) is a quit request.
    void feed(std::string_view bytes, int64_t now_ns, InputSink& sink);

    // A read at `now_ns` found nothing new: a lone ESC that has waited long
    // enough is the Esc key; an unfinished sequence is dropped.
    void idle(int64_t now_ns, InputSink& sink);

    // When idle() next has something to settle, if anything waits.
    std::optional<int64_t> settle_time() const;

private:
    void take_byte(uint8_t byte, int64_t now_ns, InputSink& sink);
    void finish_sequence(InputSink& sink);

    std::string pending_;  // an ESC and what followed it so far
    int64_t pending_since_ = 0;
};

}  // namespace host
