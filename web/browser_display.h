// The page's display: the PC's picture on the page's canvas, keys typed on
// the page into the session. The canvas holds the picture at its own size
// (320x200, 720x400 ...); the page scales it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "host/session/display.h"
#include "web/browser_time.h"

namespace web {

class BrowserDisplay final : public host::Display {
public:
    explicit BrowserDisplay(BrowserTime& time) : time_(time) {}

    void show(const pc::Picture& picture) override;
    void pump_input(host::InputSink& sink) override;
    void wait_until(pc::Machine& m, uint64_t pit_deadline, host::InputSink& sink) override;
    void rest(int64_t ns) override;

    // A key typed on the page (a BIOS word), for the session to take at its
    // next look; may come while the run sleeps. A full queue drops it.
    void type(uint16_t bios_key);
    // Forgets the keys not yet taken: a new run starts without them.
    void clear_keys() { key_head_ = key_tail_ = 0; }
    // Puts `picture` on the canvas now.
    void present(const pc::Picture& picture);

private:
    BrowserTime& time_;
    pc::Picture waiting_;
    std::vector<uint32_t> rgba_;  // the canvas's bytes: R, G, B, A
    int64_t last_present_ns_ = 0;
    std::array<uint16_t, 64> keys_{};
    uint32_t key_head_ = 0, key_tail_ = 0;  // free-running; the difference is the fill
};

}  // namespace web
