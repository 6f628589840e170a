// libFuzzer target: one whole run of the program on the virtual PC per
// input. The leading control bytes (fuzz_input.h) choose COUNT, the start
// mode, the console and a keystroke schedule; the rest is the animation,
// put into an in-memory file set beside CHUNK.NFO: no file is written and
// the process's directory never changes.
//
// Besides the sanitizers and the model's own checks (pc/check.h), each run
// is held to what the program must always do:
//   - it ends with exit status 0 (the marker file is right),
//   - every DOS handle it opened is closed again,
//   - the BIOS reports the start mode again where the restore maps it back
//     one to one,
//   - no pass of the player makes more service calls than the bound of
//     fuzz/BOUND.md allows for the file's length; the run is stopped at the
//     first call beyond it, so a runaway pass is a finding at once rather
//     than a timeout.
//
// Inputs whose control bytes ask for it also write the outputs the command
// writes (the frame hash list, the trace and a snapshot), through the same
// session and Output classes, into a scratch folder: every output must be
// completed, the list must hold one line per frame end, and an abandoned
// run must leave no temporary file.
//
// FLICPLAY_FUZZ_DUMP=FOLDER: each input's animation (speed as run) is also
// written there as ANIM.FLC, with its COUNT and keys on stderr, to turn a
// finding into a test fixture.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/entry.h"
#include "fuzz_input.h"
#include "host/cli/options.h"
#include "host/outputs/output_list.h"
#include "host/session/session_host.h"
#include "pass_bound.h"
#include "pc/check.h"
#include "pc/machine.h"
#include "pc/platform/memory_files.h"
#include "support/temp_dir.h"

#if !FLICPLAY_CHECKS
#error "fuzz_program needs the model's checks (a sanitizer build)"
#endif

namespace {

constexpr const char* animation_name = "ANIM.FLC";

// After fuzzin::tame_speed no frame waits more than this.
constexpr uint64_t most_ticks_per_frame = 3;

// Pixels one input may store before the run is given up as too costly to
// judge (not a finding: drawing is bounded by the chunks, BOUND.md, but a
// few kilobytes of BLACK chunks on a wide frame redraw 400 000 pixels each).
constexpr unsigned long long pixel_budget = 60'000'000;
// With the outputs every access is traced, which costs far more than the
// access: a smaller budget keeps those inputs as quick as the others.
constexpr unsigned long long pixel_budget_with_outputs = 10'000;
struct OverBudget {};
[[noreturn]] void over_budget() { throw OverBudget{}; }

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "fuzz_program: %s\n", what);
    std::abort();
}

class FuzzHost final : public pc::HostLink {
public:
    // `session`: the session whose outputs the run writes, or null.
    FuzzHost(const fuzzin::Control& control, uint64_t bound, host::SessionHost* session)
        : control_(control), bound_(bound), session_(session) {}

    void wait_until(pc::Machine& m, uint64_t pit) override {
        if (session_) session_->wait_until(m, pit);
    }
    void time_advanced(pc::Machine& m) override {
        if (session_) session_->time_advanced(m);
    }

    void before_service(pc::Machine& m, pc::Service service) override {
        if (service == pc::Service::keyboard_check) {
            ++polls_;
            for (const fuzzin::ScheduledKey& k : control_.keys)
                if (k.poll == polls_) m.keyboard.push(k.key);
        }
        if (service == pc::Service::dos_open) ++opens_;
        // The animation is the second file opened (after CHUNK.NFO); its
        // passes run from then on, each later one starting with a rewind.
        if (opens_ >= 2) {
            if (service == pc::Service::dos_seek) pass_calls_ = 0;
            if (++pass_calls_ > bound_) finding("a pass made more service calls than its bound");
        }
        if (session_) session_->before_service(m, service);
    }

private:
    const fuzzin::Control& control_;
    const uint64_t bound_;
    host::SessionHost* session_;
    uint32_t polls_ = 0;
    uint32_t opens_ = 0;
    uint64_t pass_calls_ = 0;
};

// BIOS modes that get_video_mode reports as the ModeNumber of the same value
// and that the restore sets through the BIOS again. (Mode 09h is one of a
// PCjr: the VGA BIOS does not set it, so its number does not come back.)
bool restored_one_to_one(uint8_t start_mode) {
    const uint8_t m = start_mode & 0x7F;
    return m <= 0x07 || (m >= 0x0D && m <= 0x13);
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) finding("cannot write the dump");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) finding("cannot write the dump");
        done += size_t(n);
    }
    ::close(fd);
}

void dump(const fuzzin::Input& input) {
    const char* folder = std::getenv("FLICPLAY_FUZZ_DUMP");
    if (!folder || !*folder) return;
    write_file(std::string(folder) + "/" + animation_name, input.animation);
    std::fprintf(stderr, "fuzz_program: COUNT %u, start mode %02Xh, %zu keys:", input.control.count,
                 input.control.start_mode, input.control.keys.size());
    for (const fuzzin::ScheduledKey& k : input.control.keys) std::fprintf(stderr, " %04X@%up", k.key, k.poll);
    std::fprintf(stderr, "%s\n", input.control.write_outputs ? "; with --hash, --trace and --snapshot" : "");
}

// The scratch folder the outputs are written to, for the whole session.
const fixture::TempDir& scratch() {
    static const fixture::TempDir dir;
    return dir;
}

// The outputs of one run, made from options as the command makes them.
struct RunOutputs {
    host::Options options;
    host::OutputList list;

    explicit RunOutputs(const fuzzin::Input& input) {
        const fixture::TempDir& dir = scratch();
        // The hash list's header is read from the animation on disk, as
        // the command reads it beside the run (the run's own files are in
        // memory).
        const std::filesystem::path animation = dir.file(animation_name);
        dir.write(animation_name, input.animation);
        options.quiet = true;
        options.program_args = {animation.string(), std::to_string(input.control.count)};
        options.hash_path = dir.file("frames.md5").string();
        options.trace_path = dir.file("trace.txt").string();
        options.snapshot_path = dir.file("snapshot.png").string();
        list = host::make_outputs(options);
        std::string problem;
        if (!list.prepare(problem)) finding(("an output could not be prepared: " + problem).c_str());
        list.begin(host::RunStart{false});
    }

    // After a completed run that reached `frame_ends` frame ends.
    void finish(uint32_t frame_ends) {
        for (const std::string& failure : list.finish()) finding(("an output was not written: " + failure).c_str());
        for (const std::string& path : {options.trace_path, options.snapshot_path})
            if (!std::filesystem::exists(path)) finding("an output file is missing after the run");
        std::ifstream hashes(options.hash_path);
        uint32_t lines = 0;
        for (std::string line; std::getline(hashes, line);) lines += line.rfind("0, ", 0) == 0;
        if (lines != frame_ends) finding("the frame hash list does not hold one line per frame end");
        clear();
    }

    // After a run given up: nothing may be left, not even a temporary file.
    void discard() {
        list.discard();
        for (const auto& entry : std::filesystem::directory_iterator(scratch().path()))
            if (entry.path().filename() != animation_name) finding("a discarded run left a file behind");
        clear();
    }

    void clear() const {
        for (const std::string& path : {options.hash_path, options.trace_path, options.snapshot_path})
            std::filesystem::remove(path);
    }
};

// The next run would free this run's PC; freeing it now keeps each run's
// allocations balanced, so libFuzzer has no reason to look for leaks.
void release_machine() { pc::take_machine().reset(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pc::check_report = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<fuzzin::Input> input = fuzzin::decode(data, size);
    if (!input) return 0;
    fuzzin::tame_speed(input->animation);
    dump(*input);
    // What the program writes to standard output (ESC [2J) is of no
    // interest here: the platform's stand-in console drops it.
    pc::MemoryFiles files;
    files.put("CHUNK.NFO", "CHUNK\r\n");
    files.put(animation_name, input->animation);

    pc::Config config;
    config.clock = pc::ClockKind::virtual_time;
    config.clock_start_given = true;
    config.clock_start_ticks = 0x1000;
    config.start_mode = input->control.start_mode;
    switch (input->control.console) {
    case fuzzin::Console::ansi: config.console = pc::ConsoleKind::ansi; break;
    case fuzzin::Console::plain: config.console = pc::ConsoleKind::plain; break;
    case fuzzin::Console::redirected: config.console = pc::ConsoleKind::redirected; break;
    }

    std::string name = animation_name;
    if (input->control.lower_case_name)
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<std::string> args = {"FLICPLAY.EXE", name, std::to_string(input->control.count)};

    std::unique_ptr<RunOutputs> outputs;
    std::unique_ptr<host::SessionHost> session;
    if (input->control.write_outputs) {
        outputs = std::make_unique<RunOutputs>(*input);
        session = std::make_unique<host::SessionHost>(outputs->options, nullptr, &outputs->list, nullptr);
    }
    FuzzHost host(input->control,
                  pass_bound::service_calls(input->animation, most_ticks_per_frame, input->control.keys.size()),
                  session.get());
    pc::work_meter = pc::WorkMeter{0, outputs ? pixel_budget_with_outputs : pixel_budget, over_budget};
    int status = 0;
    try {
        status = run_program(args, config, &host, outputs ? outputs->list.trace() : nullptr, pc::Platform{&files});
    } catch (const OverBudget&) {
        status = -1;
    }
    if (status == -1) {
        if (outputs) outputs->discard();
        release_machine();
        return 0;
    }

    if (status != 0) finding("the run did not end with exit status 0");
    if (outputs) outputs->finish(session->frame_ends());
    pc::Machine& m = pc::machine();
    for (const auto& open : m.files.handles)
        if (open.in_use()) finding("a DOS handle was left open");
    if (restored_one_to_one(config.start_mode) && (m.memory[0x449] & 0x7F) != (config.start_mode & 0x7F))
        finding("the start mode was not restored");
    release_machine();
    return 0;
}
