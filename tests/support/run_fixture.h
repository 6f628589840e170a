// Runs the whole program on a fresh virtual PC (virtual clock by default),
// on an in-memory file set holding CHUNK.NFO and the animation (or, for
// tests of the host's own files, a folder of the host), and hands back the
// exit status, the trace and standard output. Keys can be typed at chosen
// keyboard polls, and a run that would not end by itself can be cut off.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "pc/config.h"
#include "pc/host_link.h"
#include "tools/flic_writer.h"

namespace fixture {

// A key put into the BIOS keyboard buffer just before the `poll`-th
// keyboard-status call (INT 16h 01h, counted from 1); poll 0: before the
// program's first service call of any kind.
struct KeyAt {
    uint32_t poll = 0;
    uint16_t key = 0;
};

// Virtual clock, started at a fixed tick count, so that runs repeat exactly.
pc::Config virtual_clock_config();

struct RunSetup {
    // Contents of the marker file; nullopt: there is none.
    std::optional<std::string> marker = std::string("CHUNK\r\n");
    std::string marker_name = "CHUNK.NFO";
    // The animation, written as `flic_name`; nullopt: no such file.
    std::optional<flicw::Bytes> flic;
    std::string flic_name = "ANIM.FLC";
    // The program's arguments after its own name.
    std::vector<std::string> args = {"ANIM.FLC", "1"};
    pc::Config config = virtual_clock_config();
    std::vector<KeyAt> keys;
    // Cut the run off (as a host abort) on entry to the service call that
    // would be the `n`-th keyboard-status poll / the `n`-th service of any kind.
    std::optional<uint32_t> stop_at_poll;
    std::optional<uint64_t> stop_at_service = 5'000'000;
    // Called on entry to every service call, after the keys above.
    std::function<void(pc::Machine&, pc::Service)> on_service;
    bool record_trace = true;
    // Given: the files are written into this folder of the host and the
    // program finds them there through the host's files door, as flicplay
    // itself does (the process's directory stays where it is).
    std::optional<std::filesystem::path> host_folder;
};

struct RunResult {
    int status = -1;  // -1 when the run was cut off
    bool cut_off = false;
    uint32_t polls = 0;     // keyboard-status calls
    uint64_t services = 0;  // service calls of every kind
    std::string trace;
    std::vector<std::string> lines;
    std::string stdout_bytes;  // what the program wrote to DOS standard output

    // Trace lines that begin with `prefix` (e.g. "int21 42").
    std::vector<std::string> lines_starting(const std::string& prefix) const;
    // Events behind those lines: a folded line ending " xN" stands for N.
    uint64_t events(const std::string& prefix) const;
    uint64_t count(const std::string& prefix) const { return events(prefix); }
    bool has(const std::string& prefix) const { return !lines_starting(prefix).empty(); }
};

RunResult run(const RunSetup& setup);

// A small valid animation: `frames` frames of no sub-chunks each.
flicw::Bytes empty_frames_flic(uint16_t magic, uint16_t frames, uint32_t speed);

}  // namespace fixture
