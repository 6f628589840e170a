/*
 * Runs the program once on a machine whose files, console, trace and host link are built here, and
 * gathers the result. The host link is called on entry to each service, where it counts, types
 * keys and can end the run by throwing; run() catches that and still collects trace and output.
 * The machine is global and stays after the call, while the files and console are locals of run().
 */
#include "support/run_fixture.h"

#include <sstream>

#include "app/entry.h"
#include "host/platform/posix_files.h"
#include "pc/machine.h"
#include "pc/platform/memory_files.h"
#include "pc/platform/stand_in_doors.h"
#include "pc/trace.h"
#include "support/temp_dir.h"

namespace fixture {

pc::Config virtual_clock_config() {
    pc::Config c;
    c.clock = pc::ClockKind::virtual_time;
    c.clock_start_given = true;
    c.clock_start_ticks = 0x1000;
    return c;
}

namespace {

// Thrown through the program's own frames to leave it from inside a service call; only run()
// catches it.
struct CutOff {};

class FixtureHost : public pc::HostLink {
public:
    FixtureHost(const RunSetup& setup, RunResult& result) : setup_(setup), result_(result) {}

    // The order matters: the counts rise first, so they include the current call, then the limits
    // are checked, then keys are pushed, then the test's callback runs. A call that is cut off
    // therefore gets neither keys nor callback.
    void before_service(pc::Machine& m, pc::Service service) override {
        ++result_.services;
        if (setup_.stop_at_service && result_.services >= *setup_.stop_at_service) throw CutOff{};
        if (service == pc::Service::keyboard_check) {
            ++result_.polls;
            if (setup_.stop_at_poll && result_.polls >= *setup_.stop_at_poll) throw CutOff{};
        }
        for (const KeyAt& k : setup_.keys) {
            // Poll 0 is matched on the first service of any kind. Poll 3 is matched when the third
            // keyboard check begins, so that check already finds the key.
            bool due =
                k.poll == 0 ? result_.services == 1 : service == pc::Service::keyboard_check && result_.polls == k.poll;
            if (due) m.keyboard.push(k.key);
        }
        if (setup_.on_service) setup_.on_service(m, service);
    }

private:
    const RunSetup& setup_;
    RunResult& result_;
};

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

std::vector<std::string> RunResult::lines_starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

uint64_t RunResult::events(const std::string& prefix) const {
    uint64_t total = 0;
    for (const std::string& l : lines_starting(prefix)) {
        const size_t x = l.rfind(" x");
        const bool folded =
            x != std::string::npos && x + 2 < l.size() && l.find_first_not_of("0123456789", x + 2) == std::string::npos;
        // Lines ending " x4" and without a suffix add 4 and 1, 5 in all.
        total += folded ? std::stoull(l.substr(x + 2)) : 1;
    }
    return total;
}

RunResult run(const RunSetup& setup) {
    pc::MemoryFiles memory_files;
    std::optional<host::PosixFiles> host_files;
    pc::HostFiles* files = &memory_files;
    // A file set to nullopt is just not written, so one already in the host folder stays there.
    if (setup.host_folder) {
        if (setup.marker) write_file(*setup.host_folder / setup.marker_name, *setup.marker);
        if (setup.flic) write_file(*setup.host_folder / setup.flic_name, *setup.flic);
        // The optional is declared outside this branch, so the pointer stays valid during the run.
        files = &host_files.emplace(setup.host_folder->string());
    } else {
        if (setup.marker) memory_files.put(setup.marker_name, *setup.marker);
        if (setup.flic) memory_files.put(setup.flic_name, *setup.flic);
    }
    pc::CapturedConsole console;

    RunResult result;
    std::ostringstream trace_text;
    {
        pc::Trace trace(trace_text);
        FixtureHost host(setup, result);
        std::vector<std::string> args = {"FLICPLAY.EXE"};
        args.insert(args.end(), setup.args.begin(), setup.args.end());
        const pc::Platform platform{files, nullptr, &console};
        try {
            result.status = run_program(args, setup.config, &host, setup.record_trace ? &trace : nullptr, platform);
        } catch (const CutOff&) {
            // The status keeps its initial -1, as the assignment above never completed.
            result.cut_off = true;
        }
        trace.flush();
    }
    // The doors end with this call; the machine stays for the test to look
    // at, on stand-ins.
    pc::Machine& m = pc::machine();
    // The machine holds the files door in two places, and both must let go of the local one.
    m.platform.files = m.files.host = pc::with_stand_ins({}).files;
    m.platform.console = pc::with_stand_ins({}).console;
    result.stdout_bytes = console.bytes();
    result.trace = trace_text.str();
    result.lines = split_lines(result.trace);
    return result;
}

flicw::Bytes empty_frames_flic(uint16_t magic, uint16_t frames, uint32_t speed) {
    flicw::FlicFile f;
    f.header.magic = magic;
    f.header.speed = speed;
    for (uint16_t i = 0; i < frames; ++i) f.add_frame(flicw::Frame{});
    return f.bytes();
}

}  // namespace fixture
