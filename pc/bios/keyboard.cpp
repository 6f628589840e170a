#include "pc/bios/keyboard.h"

namespace pc {

namespace {
constexpr uint8_t next_slot(uint8_t slot) { return uint8_t((slot + 1) % (Keyboard::capacity + 1)); }
}  // namespace

// The ring has one slot more than it holds keys: head == tail means empty,
// so a full buffer leaves one slot unused, as the BIOS's 16-word buffer does.
bool Keyboard::push(uint16_t key) {
    uint8_t next = next_slot(tail);
    if (next == head) return false;
    ring[tail] = key;
    tail = next;
    return true;
}

uint16_t Keyboard::pop() {
    if (empty()) return 0;
    uint16_t key = ring[head];
    head = next_slot(head);
    return key;
}

int Keyboard::count() const { return (tail + capacity + 1 - head) % (capacity + 1); }

}  // namespace pc
