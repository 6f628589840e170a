// The BIOS keyboard buffer and INT 16h functions 00h and 01h.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "pc/machine.h"
#include "pc/services.h"

using namespace pc;

namespace {

// Plays the person at the keyboard. The keys in to_type are pushed before the service runs, so
// that same call already sees them, and are then cleared so that each is typed once.
struct KeyHost : HostLink {
    std::vector<uint16_t> to_type;  // typed at the next service call
    std::vector<Service> calls;
    void before_service(Machine& m, Service s) override {
        calls.push_back(s);
        for (uint16_t key : to_type) m.keyboard.push(key);
        to_type.clear();
    }
};

Config virtual_config() {
    Config config;
    config.clock = ClockKind::virtual_time;
    return config;
}

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsTheSixteenth) {
    Keyboard kb;
    for (uint16_t key = 1; key <= 15; ++key) EXPECT_TRUE(kb.push(key)) << key;
    EXPECT_FALSE(kb.push(16));
    EXPECT_EQ(kb.count(), 15);
    EXPECT_EQ(kb.pop(), 1);
    EXPECT_TRUE(kb.push(17));  // room again, and the ring wraps
    // The refused 16 left no trace in the ring: after 15 comes 17, which was pushed once a pop had
    // made room.
    for (uint16_t key = 2; key <= 15; ++key) EXPECT_EQ(kb.pop(), key);
    EXPECT_EQ(kb.pop(), 17);
    EXPECT_TRUE(kb.empty());
    EXPECT_EQ(kb.count(), 0);
}

TEST(KeyboardServices, CheckPeeksAndReadTakesInOrder) {
    KeyHost host;
    std::ostringstream lines;
    {
        // The recorder's scope ends before the text is compared, so the last line, held back for
        // folding, has been written by then.
        Trace trace(lines);
        install_machine(virtual_config(), &host, &trace);
        EXPECT_FALSE(keyboard_check().available);
        host.to_type = {keys::esc, keys::enter};  // typed while the program works
        KeyStatus first = keyboard_check();
        EXPECT_TRUE(first.available);
        EXPECT_EQ(first.key, keys::esc);
        EXPECT_EQ(keyboard_check().key, keys::esc);  // still there
        EXPECT_EQ(keyboard_read(), keys::esc);
        EXPECT_EQ(keyboard_read(), keys::enter);
        EXPECT_FALSE(keyboard_check().available);
    }
    // The two checks that saw Esc print alike and fold into x2. In ax the high byte is the scan
    // code and the low byte the character: 011B is scan code 01h with 1Bh.
    EXPECT_EQ(lines.str(),
              "int16 01 check -> zf=1\n"
              "int16 01 check -> zf=0 ax=011B x2\n"
              "int16 00 read -> ax=011B\n"
              "int16 00 read -> ax=1C0D\n"
              "int16 01 check -> zf=1\n");
}

TEST(KeyboardServices, ReadOnAnEmptyBufferAsksTheHostOnceAndAnswersZero) {
    KeyHost host;
    install_machine(virtual_config(), &host);
    EXPECT_EQ(keyboard_read(), 0);
    // One call heard means that the service does not wait in a loop for a key.
    EXPECT_EQ(host.calls, std::vector<Service>{Service::keyboard_read});

    host.to_type = {keys::space};  // a key the host hands over on that call is taken
    EXPECT_EQ(keyboard_read(), keys::space);
}

}  // namespace
