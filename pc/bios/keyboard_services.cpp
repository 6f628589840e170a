// INT 16h functions 00h and 01h over the BIOS keyboard buffer.
#include "pc/service_call.h"
#include "pc/services.h"

namespace pc {

KeyStatus keyboard_check() {
    Machine& m = enter_service(Service::keyboard_check);
    KeyStatus status;
    status.available = !m.keyboard.empty();
    if (status.available) status.key = m.keyboard.peek();
    if (m.trace) {
        trace_service(m, status.available ? "int16 01 check -> zf=0 ax=" + hex4(status.key)
                                          : std::string("int16 01 check -> zf=1"));
    }
    return status;
}

// A real BIOS waits here until a key is typed. Keys reach this PC only
// through the host, which has just been asked (on entry) and handed over
// what it had; the program takes a key only after function 01h reported
// one, so an empty buffer here means none will come, and the call answers
// 0000h rather than hang.
uint16_t keyboard_read() {
    Machine& m = enter_service(Service::keyboard_read);
    uint16_t key = m.keyboard.pop();
    if (m.trace) trace_service(m, "int16 00 read -> ax=" + hex4(key));
    return key;
}

}  // namespace pc
