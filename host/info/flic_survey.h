// --info: walks an animation file the way one pass of the player does,
// without the player and without a PC: from offset 128, frame-level chunk
// after frame-level chunk up to the header's frame count (0: 65536) or the
// end of the data, sub-chunks by their sizes except where the player goes on
// from elsewhere (a decoder that reads past its chunk, sizes that a signed
// count takes as negative). The work is linear in the file's length.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "host/info/file_bytes.h"
#include "host/info/flic_report.h"

namespace host {

// Throws FileReadFailed when a read of the file fails.
FlicReport inspect_flic(FileBytes& file);
// A file held in memory.
FlicReport inspect_flic(const std::vector<uint8_t>& file);
// The file at `path` of `files`, opened as playback opens the animation; nullopt,
// with `error` set, when it cannot be opened or read.
std::optional<FlicReport> inspect_flic_file(pc::HostFiles& files, const std::string& path, std::string& error);

}  // namespace host
