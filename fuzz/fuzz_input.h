// How fuzz_program reads its input: a few control bytes that choose how the
// program is run, then the animation file itself.
//
//   byte 0   bits 0-1  COUNT: 1, 2, 3 (3 stands for 1)
//            bits 2-3  what stands behind DOS standard output: 0 and 3 a
//                      redirection, 1 a console with ANSI.SYS, 2 one without
//                      (bits 0-3 all set: COUNT 1, a redirection, and the run
//                      writes the outputs the command writes, the frame hash
//                      list, the trace and a snapshot, into a scratch folder;
//                      one input in 16, as a traced run costs several)
//            bit 4     the program is given the file name in lower case
//                      (the DOS lookup then has to ignore case)
//            bits 5-7  number of scheduled keys, 0 to 7
//   byte 1   the BIOS video mode the PC starts in
//   2 bytes  per key: the keyboard-status poll it is typed before (byte + 1)
//            and which key (byte & 7 indexes a small table, Esc first)
//   rest     the animation
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fuzzin {

enum class Console : uint8_t { redirected, ansi, plain };

struct ScheduledKey {
    uint32_t poll = 1;
    uint16_t key = 0;  // BIOS word: scan code high, ASCII low
};

struct Control {
    uint16_t count = 1;
    Console console = Console::redirected;
    bool lower_case_name = false;
    bool write_outputs = false;
    uint8_t start_mode = 0x03;
    std::vector<ScheduledKey> keys;
};

struct Input {
    Control control;
    std::vector<uint8_t> animation;
};

// Null when the input is too short to hold its control bytes.
std::optional<Input> decode(const uint8_t* data, size_t size);
// The bytes that decode back to `control` and `animation`. Keys are given
// by their index in the key table. With `write_outputs`, COUNT is 1 and the
// console a redirection, whatever `count` and `console` say.
std::vector<uint8_t> encode(uint16_t count, Console console, uint8_t start_mode,
                            const std::vector<std::pair<uint8_t, uint8_t>>& poll_and_key_index,
                            const std::vector<uint8_t>& animation, bool write_outputs = false);

// The keys the schedule can type: Esc, then keys the player discards.
constexpr uint16_t key_table[8] = {0x011B, 0x1E61, 0x1C0D, 0x3920, 0x0F09, 0x0E08, 0x3B00, 0x011B};

// Rewrites the header's speed so that a frame waits at most 3 ticks. The
// wait is a loop of tick reads, one per tick under the virtual clock; left
// as it stands, a few kilobytes of frames that each wait an hour would make
// every input a timeout without telling anything about the decoders.
void tame_speed(std::vector<uint8_t>& animation);

}  // namespace fuzzin
