// The BIOS keyboard buffer: 15 keys of scan code (high byte) and ASCII
// (low byte), as INT 16h sees them. A key typed into a full buffer is lost.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

struct Keyboard {
    static constexpr int capacity = 15;
    std::array<uint16_t, capacity + 1> ring{};
    uint8_t head = 0;  // next key to take
    uint8_t tail = 0;  // where the next typed key goes

    bool empty() const { return head == tail; }
    bool push(uint16_t key);  // false when the buffer is full and the key is dropped
    uint16_t peek() const { return ring[head]; }
    uint16_t pop();  // 0 when the buffer is empty
    int count() const;
};

namespace keys {
constexpr uint16_t esc = 0x011B;
constexpr uint16_t enter = 0x1C0D;
constexpr uint16_t space = 0x3920;
constexpr uint16_t tab = 0x0F09;
constexpr uint16_t backspace = 0x0E08;
}  // namespace keys

}  // namespace pc
