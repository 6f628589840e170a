/*
 * Marks the entry of a service on the machine, notifies the host if there is one, and wraps
 * finished call lines as trace events. The text helpers build the pieces of those lines.
 */
#include "pc/service_call.h"

#include "pc/hex_text.h"

namespace pc {

bool service_may_change_picture(Service service) {
    // A service not listed here counts as changing the picture, which costs at most a needless
    // generation step.
    switch (service) {
    case Service::dos_open:
    case Service::dos_read:
    case Service::dos_seek:
    case Service::dos_close:
    case Service::keyboard_check:
    case Service::keyboard_read:
    case Service::timer_get_ticks: return false;
    default: return true;
    }
}

Machine& enter_service(Service service) {
    Machine& m = machine();
    m.last_access = Access::other;
    if (service_may_change_picture(service)) ++m.picture_generation;
    if (m.host) m.host->before_service(m, service);
    return m;
}

void trace_service(Machine& m, const std::string& text) {
    if (!m.trace) return;
    TraceEvent event;
    event.kind = TraceEvent::Kind::service;
    event.text = text;
    m.trace->record(event);
}

std::string hex2(uint8_t value) { return hex_text(value, 2); }

std::string hex4(uint16_t value) { return hex_text(value, 4); }

// The length alone ends the string, so a zero byte inside it comes out as \x00.
std::string quoted(const char* text, size_t length) {
    std::string out = "\"";
    for (size_t i = 0; i < length; ++i) {
        auto c = uint8_t(text[i]);
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
            out += "\\x" + hex2(c);
        } else {
            out += char(c);
        }
    }
    out += '"';
    return out;
}

}  // namespace pc
