// libFuzzer target: one whole run of the program on the virtual PC per
// input. The leading control bytes (fuzz_input.h) choose COUNT, the start
// mode, the console and a keystroke schedule; the rest is the animation,
// written into a scratch folder that also holds CHUNK.NFO and is the
// process's current directory while the program runs.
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
#include <string>
#include <system_error>
#include <vector>

#include "app/entry.h"
#include "fuzz_input.h"
#include "pass_bound.h"
#include "pc/check.h"
#include "pc/machine.h"

#if !FLICPLAY_CHECKS
#error "fuzz_program needs the model's checks (a sanitizer build)"
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* animation_name = "ANIM.FLC";

// After fuzzin::tame_speed no frame waits more than this.
constexpr uint64_t most_ticks_per_frame = 3;

// Pixels one input may store before the run is given up as too costly to
// judge (not a finding: drawing is bounded by the chunks, BOUND.md, but a
// few kilobytes of BLACK chunks on a wide frame redraw 400 000 pixels each).
constexpr unsigned long long pixel_budget = 60'000'000;
struct OverBudget {};
[[noreturn]] void over_budget() { throw OverBudget{}; }

void remove_scratch_dir();

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "fuzz_program: %s\n", what);
    remove_scratch_dir();  // abort skips the atexit handler
    std::abort();
}

class FuzzHost final : public pc::HostLink {
public:
    FuzzHost(const fuzzin::Control& control, uint64_t bound) : control_(control), bound_(bound) {}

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
    }

private:
    const fuzzin::Control& control_;
    const uint64_t bound_;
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

std::string scratch_dir;  // the program's current directory
std::string start_dir;    // the fuzzer's

void remove_scratch_dir() {
    std::error_code ec;
    if (!scratch_dir.empty()) fs::remove_all(scratch_dir, ec);
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) finding("cannot write into the scratch folder");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) finding("cannot write into the scratch folder");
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
    std::fprintf(stderr, "\n");
}

// The next run would free this run's PC; freeing it now keeps each run's
// allocations balanced, so libFuzzer has no reason to look for leaks.
void release_machine() { pc::take_machine().reset(); }

// libFuzzer writes its artifacts (crash-..., timeout-...) relative to the
// current directory, which during a run is the scratch folder, removed at
// exit: unless told otherwise they go to the folder the fuzzer started in.
void absolute_artifact_prefix(int* argc, char*** argv, const std::string& dir) {
    for (int i = 1; i < *argc; ++i)
        if (std::string((*argv)[i]).rfind("-artifact_prefix=", 0) == 0) return;
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.assign(*argv, *argv + *argc);
    texts.push_back("-artifact_prefix=" + dir + "/");
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    *argc = int(texts.size());
    *argv = pointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    start_dir = fs::current_path().string();
    absolute_artifact_prefix(argc, argv, start_dir);
    std::string base = fs::temp_directory_path().string() + "/flicplay-fuzz-XXXXXX";
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) finding("cannot make a scratch folder");
    scratch_dir = name.data();
    std::atexit(remove_scratch_dir);
    write_file(scratch_dir + "/CHUNK.NFO", {'C', 'H', 'U', 'N', 'K', '\r', '\n'});
    // What the program writes to standard output (ESC [2J) is of no
    // interest here; libFuzzer reports on stderr.
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd >= 0) ::dup2(null_fd, STDOUT_FILENO);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<fuzzin::Input> input = fuzzin::decode(data, size);
    if (!input) return 0;
    fuzzin::tame_speed(input->animation);
    dump(*input);
    write_file(scratch_dir + "/" + animation_name, input->animation);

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

    FuzzHost host(input->control,
                  pass_bound::service_calls(input->animation, most_ticks_per_frame, input->control.keys.size()));
    pc::work_meter = pc::WorkMeter{0, pixel_budget, over_budget};
    int status = 0;
    // The program finds CHUNK.NFO and the animation in the current
    // directory; libFuzzer's own relative paths (corpus folders) are used
    // between runs, in the folder it was started in.
    if (::chdir(scratch_dir.c_str()) != 0) finding("cannot enter the scratch folder");
    try {
        status = run_program(args, config, &host);
    } catch (const OverBudget&) {
        status = -1;
    }
    if (::chdir(start_dir.c_str()) != 0) finding("cannot go back to the starting folder");
    if (status == -1) {
        release_machine();
        return 0;
    }

    if (status != 0) finding("the run did not end with exit status 0");
    pc::Machine& m = pc::machine();
    for (const auto& open : m.files.handles)
        if (open.fd >= 0) finding("a DOS handle was left open");
    if (restored_one_to_one(config.start_mode) && (m.memory[0x449] & 0x7F) != (config.start_mode & 0x7F))
        finding("the start mode was not restored");
    release_machine();
    return 0;
}
