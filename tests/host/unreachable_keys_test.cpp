// Keys timed in PC time that a run under the virtual clock can never
// reach: the frame time read from the header before the run, as the
// player will read it, and the lines that name the keys.
#include <gtest/gtest.h>

#include <optional>

#include "host/cli/key_schedule.h"
#include "host/session/unreachable_keys.h"
#include "pc/platform/memory_files.h"
#include "support/test_name.h"
#include "tools/flic_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A header of `magic` and the speed bytes as given, nothing else.
Bytes header(uint16_t magic, Bytes speed, size_t length = 128) {
    Bytes h(128, 0);
    h[4] = uint8_t(magic);
    h[5] = uint8_t(magic >> 8);
    for (size_t i = 0; i < speed.size(); ++i) h[16 + i] = speed[i];
    h.resize(length);
    return h;
}

struct TicksCase {
    const char* name;
    Bytes file;
    std::optional<uint16_t> ticks;
};

void PrintTo(const TicksCase& c, std::ostream* os) { *os << c.name; }

class FrameTicksBeforeTheRun : public testing::TestWithParam<TicksCase> {};

TEST_P(FrameTicksBeforeTheRun, AreThePlayersOwn) {
    pc::MemoryFiles files;
    files.put("ANIM.FLC", GetParam().file);
    EXPECT_EQ(host::frame_ticks_of(files, "anim.flc"), GetParam().ticks) << "looked up as DOS looks it up";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameTicksBeforeTheRun,
    testing::Values(TicksCase{"flc_54_ms", header(0xAF12, {54, 0, 0, 0}), 0},
                    TicksCase{"flc_55_ms", header(0xAF12, {55, 0, 0, 0}), 1},
                    // FLC speeds are 32 bits; past 65535 ticks the wait is 65535.
                    TicksCase{"flc_speed_in_high_word", header(0xAF12, {0, 0, 1, 0}), 1191},
                    TicksCase{"flc_longest_wait", header(0xAF12, {0xFF, 0xFF, 0xFF, 0xFF}), 65535},
                    TicksCase{"fli_speed_3", header(0xAF11, {3, 0}), 0},
                    TicksCase{"fli_speed_4", header(0xAF11, {4, 0}), 1},
                    // FLI speeds are 16 bits: what follows is not read.
                    TicksCase{"fli_speed_ignores_the_next_word", header(0xAF11, {3, 0, 0x10, 0}), 0},
                    TicksCase{"fli_header_cut_after_its_speed", header(0xAF11, {0, 0}, 18), 0},
                    // The bytes a short header lacks keep what the player's
                    // buffer held: not known before the run.
                    TicksCase{"flc_header_cut_in_its_speed", header(0xAF12, {0, 0}, 18), std::nullopt},
                    TicksCase{"refused_magic", header(0x1234, {0, 0, 0, 0}), std::nullopt},
                    TicksCase{"empty_file", Bytes{}, std::nullopt}),
    [](const testing::TestParamInfo<TicksCase>& info) { return std::string(info.param.name); });

TEST(FrameTicksBeforeTheRun, UnknownWithoutTheFile) {
    pc::MemoryFiles files;
    EXPECT_EQ(host::frame_ticks_of(files, "ANIM.FLC"), std::nullopt);
}

host::Options options(std::vector<std::string> program_args, const char* keys) {
    host::Options o;
    o.clock = pc::ClockKind::virtual_time;
    o.program_args = std::move(program_args);
    o.keys = host::parse_key_list(keys);
    return o;
}

// Refused before the run only where it could never end: the virtual clock,
// COUNT 0, frames of 0 ticks and a key due after the start.
TEST(UnreachableKeysBeforeTheRun, OnlyARunThatCouldNeverEndIsRefused) {
    pc::MemoryFiles files;
    files.put("ZERO.FLC", header(0xAF12, {40, 0, 0, 0}));
    files.put("SLOW.FLC", header(0xAF12, {110, 0, 0, 0}));
    const std::string refused = host::unreachable_keys_before_run(options({"ZERO.FLC"}, "space,esc@1s"), files);
    EXPECT_EQ(refused,
              "--keys=esc@1s is never typed: the frames of ZERO.FLC wait 0 ticks, so under --clock=virtual PC time "
              "stands still and with COUNT 0 the run never ends; time it by frame ends instead, as esc@10p");
    EXPECT_NE(host::unreachable_keys_before_run(options({"ZERO.FLC", "abc"}, "esc@5t"), files), "") << "COUNT 0";
    EXPECT_EQ(host::unreachable_keys_before_run(options({"ZERO.FLC", "1"}, "esc@1s"), files), "") << "ends by itself";
    EXPECT_EQ(host::unreachable_keys_before_run(options({"SLOW.FLC"}, "esc@1s"), files), "") << "PC time moves";
    EXPECT_EQ(host::unreachable_keys_before_run(options({"ZERO.FLC"}, "esc@0s,esc@3p"), files), "")
        << "typed at start and at a frame end";
    EXPECT_EQ(host::unreachable_keys_before_run(options({"MISSING.FLC"}, "esc@1s"), files), "") << "nothing plays";
    host::Options real = options({"ZERO.FLC"}, "esc@1s");
    real.clock = pc::ClockKind::real;
    EXPECT_EQ(host::unreachable_keys_before_run(real, files), "") << "host time moves PC time";
}

TEST(UnreachableKeysMessage, NamesEveryKeyAndSuggestsTheEscByFrameEnd) {
    const std::string line = host::unreachable_keys_message(host::parse_key_list("a@5t,esc@2.5s"), "WHY");
    EXPECT_EQ(line,
              "--keys=a@5t,esc@2.5s are never typed: WHY, so under --clock=virtual PC time stands still and with "
              "COUNT 0 the run never ends; time them by frame ends instead, as esc@10p");
}

TEST(KeysNeverTyped, SayWhenTheRunEnded) {
    EXPECT_EQ(host::keys_never_typed_hint({}, 0, 3), "");
    EXPECT_EQ(host::keys_never_typed_hint(host::parse_key_list("esc@40t"), 1193182 * 2, 1),
              "--keys=esc@40t was never typed: the run ended first, at 2.00 s of PC time (36 ticks) after 1 frame end");
}

// The text of a key is the item that types it: parsed again, the same key.
class KeyItemText : public testing::TestWithParam<const char*> {};

TEST_P(KeyItemText, IsTheItemThatTypesIt) {
    const std::vector<host::ScheduledKey> keys = host::parse_key_list(GetParam());
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(host::key_item_text(keys[0]), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, KeyItemText,
                         testing::Values("esc", "enter", "space", "tab", "backspace", "q", "Q", "0", "7", "f1", "f12",
                                         "esc@40t", "esc@1s", "a@2.5s", "space@0.001s", "esc@10p"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return fixture::test_name(info.param) +
                                    (info.param[0] >= 'A' && info.param[0] <= 'Z' ? "_upper" : "");
                         });

}  // namespace
