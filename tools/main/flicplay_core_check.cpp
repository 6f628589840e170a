// The program on the virtual PC with nothing of the host but this main:
// app/, video/, flic/ and pc/ alone, the animation and CHUNK.NFO in an
// in-memory file set, the virtual clock. It is what a build for another
// host (a web page, a fuzzer) stands on, so a build of it shows that those
// libraries need no host/ part, no window, no image library.
//
//   flicplay_core_check FILE [COUNT]
//
// Prints the exit status and the frame ends the run had (the player's
// keyboard-status polls, one per frame), and exits with the status.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app/entry.h"
#include "pc/host_link.h"
#include "pc/platform/memory_files.h"
#include "pc/platform/stand_in_doors.h"

namespace {

class FrameEndCounter final : public pc::HostLink {
public:
    void before_service(pc::Machine&, pc::Service service) override {
        if (service == pc::Service::keyboard_check) ++frame_ends;
    }
    unsigned long frame_ends = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: flicplay_core_check FILE [COUNT]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "flicplay_core_check: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::vector<uint8_t> animation((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    pc::MemoryFiles files;
    files.put("CHUNK.NFO", "FLICK\r\n");
    files.put("ANIM.FLC", std::move(animation));
    pc::CapturedConsole standard_output;

    const std::string count = argc > 2 ? argv[2] : "1";
    const std::vector<std::string> args = {"C:\\FLICPLAY.EXE", "ANIM.FLC", count};
    pc::Config config;
    config.clock = pc::ClockKind::virtual_time;
    config.clock_start_given = true;
    config.command_line = "FLICPLAY ANIM.FLC " + count;

    FrameEndCounter counter;
    const int status = run_program(args, config, &counter, nullptr, pc::Platform{&files, nullptr, &standard_output});
    std::cout << "status " << status << ", " << counter.frame_ends << " frame ends, " << standard_output.bytes().size()
              << " bytes on standard output\n";
    return status;
}
