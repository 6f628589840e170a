// The --keys list: names of keys, each typed at start or at a moment of the
// run, turned into BIOS keyboard words.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include "host/cli/options.h"

namespace host {

// The BIOS word (scan code << 8 | ASCII) of a key name: esc, enter, space,
// tab, backspace, a-z (A-Z give the shifted letter), 0-9, f1-f12.
std::optional<uint16_t> key_from_name(std::string_view name);

struct KeyListError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "esc", "a@2.5s", "space@40t", "esc@10p", comma-separated. Throws
// KeyListError naming the item that is wrong.
std::vector<ScheduledKey> parse_key_list(std::string_view list);

// The item of a --keys list that types `key` ("esc@1s", "a@40t",
// "space@10p", "enter"), for messages about it.
std::string key_item_text(const ScheduledKey& key);

}  // namespace host
