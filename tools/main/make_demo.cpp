// Writes the demo animations and their marker file into a folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/demo_animation.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo DIR\n");
        return 2;
    }
    try {
        std::filesystem::path dir = argv[1];
        // An existing folder is no error here; the folder must exist before write_file, which
        // creates files but not directories.
        std::filesystem::create_directories(dir);
        flicw::write_file((dir / "demo.flc").string(), flicw::make_demo_flc());
        flicw::write_file((dir / "demo.fli").string(), flicw::make_demo_fli());
        const std::string marker = "FLICK\r\n";
        // The string's range leaves out the terminating null, so the marker is 7 bytes long, CR
        // and LF included.
        flicw::write_file((dir / "CHUNK.NFO").string(), flicw::Bytes(marker.begin(), marker.end()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
