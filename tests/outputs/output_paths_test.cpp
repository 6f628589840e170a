// Where an output may write, tried with the real binary on every kind of
// path an output option can name: the animation and the marker file under
// any of their names, another output's file, a file --frames will write,
// folders, devices, FIFOs, links, the longest legal name, a folder the user
// may not write, standard output. Each run ends with its status and one
// exact line on stderr; the files the run reads stay byte for byte what
// they were, and a refused run leaves its folder exactly as it found it.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "host/formats/md5.h"
#include "support/child_process.h"
#include "support/png_read.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fixture::Child;
using fixture::ChildSetup;

constexpr auto run_limit = 60s;
// The animation of the first fault: --snapshot over it turned it into a PNG.
const fs::path fault_animation = fs::path(FLICPLAY_TEST_DATA) / "snapshot_over_the_animation.flc";

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string checksum(const fs::path& path) {
    const std::string bytes = bytes_of(path);
    return host::md5_hex(bytes.data(), bytes.size());
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a folder holds: every entry, and the checksum of each regular file.
using Listing = std::map<std::string, std::string>;

Listing listing(const fs::path& dir) {
    Listing l;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        const fs::file_status status = entry.symlink_status();
        l[name] = fs::is_symlink(status)        ? "link to " + fs::read_symlink(entry.path()).string()
                  : fs::is_regular_file(status) ? checksum(entry.path())
                                                : "kind " + std::to_string(int(status.type()));
    }
    return l;
}

// The folder a run plays in: victim.flc (the fault's animation) and
// CHUNK.NFO, open to every user, as a run as nobody needs them.
struct Scene {
    fixture::TempDir dir;
    std::string marker = "CHUNK.NFO";

    Scene() {
        fs::copy_file(fault_animation, path("victim.flc"));
        dir.write(marker, std::string("CHUNK\r\n"));
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    }
    ~Scene() { stop_reading(); }
    fs::path path(const std::string& name) const { return dir.file(name); }

    // A FIFO with a reader waiting on it, which keeps what it reads.
    void read_fifo(const std::string& name) {
        fifo_ = path(name);
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0644), 0);
        reader_ = std::thread([this] {
            read_ = bytes_of(fifo_);
            reader_done_ = true;
        });
    }
    // Once the run is over. A reader still waiting for a writer (the run
    // never opened the FIFO) is given an empty one.
    const std::string& stop_reading() {
        if (!reader_.joinable()) return read_;
        for (int i = 0; i < 1000 && !reader_done_; ++i) {
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            std::this_thread::sleep_for(5ms);
        }
        reader_.join();
        return read_;
    }

private:
    fs::path fifo_;
    std::thread reader_;
    std::atomic<bool> reader_done_{false};
    std::string read_;
};

struct PathCase {
    const char* name;
    // Links, folders, nodes the row needs; a reason to skip when they
    // cannot be made here.
    std::function<std::string(Scene&)> arrange;
    std::vector<std::string> options;
    const char* animation;  // as the program is given it
    int status;
    const char* line;  // the one line on stderr after "flicplay: "; "" for none
    // What became of the target.
    std::function<void(Scene&, const Child&)> check = nullptr;
    bool terminal = false;            // standard output on a terminal
    const char* output_to = nullptr;  // standard output appended to this file of the scene
    bool as_another_user = false;     // as root, run as nobody, whom permissions stop
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class OutputPath : public testing::TestWithParam<PathCase> {};

TEST_P(OutputPath, IsWrittenOrRefusedBeforeTheRunAndTheInputsStayWhole) {
    const PathCase& c = GetParam();
    Scene scene;
    if (c.arrange) {
        const std::string skip = c.arrange(scene);
        if (!skip.empty()) GTEST_SKIP() << skip;
    }
    const std::string animation_sum = checksum(fault_animation);
    const Listing before = listing(scene.dir.path());

    ChildSetup setup;
    setup.dir = scene.dir.path();
    setup.args = {"--display=none", "--clock=virtual"};
    setup.args.insert(setup.args.end(), c.options.begin(), c.options.end());
    setup.args.insert(setup.args.end(), {c.animation, "1"});
    setup.terminal = c.terminal;
    if (c.output_to) setup.output_to = scene.path(c.output_to);
    setup.as_nobody = c.as_another_user && fixture::running_as_root();
    Child child(setup);
    ASSERT_TRUE(child.wait(run_limit)) << "still running";
    scene.stop_reading();
    if (child.setup_failed()) GTEST_SKIP() << child.err();

    EXPECT_EQ(child.exit_status(), c.status) << child.err();
    EXPECT_EQ(child.err(), *c.line ? "flicplay: " + std::string(c.line) + "\n" : "");
    EXPECT_EQ(checksum(scene.path("victim.flc")), animation_sum) << "the animation was changed";
    EXPECT_EQ(bytes_of(scene.path(scene.marker)), "CHUNK\r\n") << "the marker file was changed";
    EXPECT_EQ(fixture::temporary_files_in(scene.dir.path()), std::vector<std::string>{});
    if (c.status == 2) {
        EXPECT_EQ(listing(scene.dir.path()), before) << "a refused run leaves its folder as it was";
        EXPECT_EQ(child.out(), "") << "the program never started";
    }
    if (c.check) c.check(scene, child);
}

std::string hard_link(Scene& s) {
    fs::create_hard_link(s.path("victim.flc"), s.path("hard.flc"));
    return "";
}

std::string frame_linked_to_the_animation(Scene& s) {
    fs::create_directory(s.path("frames"));
    fs::create_symlink("../victim.flc", s.path("frames/00002.png"));
    return "";
}

std::string marker_in_lower_case(Scene& s) {
    fs::rename(s.path("CHUNK.NFO"), s.path("chunk.nfo"));
    s.marker = "chunk.nfo";
    return "";
}

std::string folder_named_out(Scene& s) {
    fs::create_directory(s.path("out"));
    return "";
}

std::string socket_named_sock(Scene& s) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string where = s.path("sock").string();
    if (fd < 0 || where.size() >= sizeof address.sun_path) return "no socket here";
    std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound ? "" : "cannot bind a socket here";
}

std::string block_device_named_disk(Scene& s) {
    // The loop device's numbers; the node is never opened.
    if (::mknod(s.path("disk").c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0)
        return std::string("cannot make a block device node: ") + std::strerror(errno);
    return "";
}

std::string fifo_with_a_reader(Scene& s) {
    s.read_fifo("fifo");
    return "";
}

std::string link_to_a_new_name(Scene& s) {
    fs::create_symlink("shot.png", s.path("link.png"));
    return "";
}

std::string read_only_folder(Scene& s) {
    fs::create_directory(s.path("ro"));
    fs::permissions(s.path("ro"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    return "";
}

std::string log_with_a_line(Scene& s) {
    s.dir.write("log.txt", std::string("an earlier line\n"));
    return "";
}

void expect_png(const fs::path& path) { EXPECT_TRUE(fixture::read_indexed_png(path.string())) << path; }

size_t frame_lines_in(const std::string& list) {
    size_t lines = 0;
    for (size_t at = list.find("\n0, "); at != std::string::npos; at = list.find("\n0, ", at + 1)) ++lines;
    return lines;
}

const std::string name_of_255_bytes = std::string(251, 'n') + ".txt";

const PathCase path_cases[] = {
    // ---- the animation and the marker file, however they are named ----
    {"animation_by_its_name",
     nullptr,
     {"--snapshot=victim.flc"},
     "victim.flc",
     2,
     "--snapshot would overwrite the animation victim.flc"},
    {"animation_by_a_dot_slash_name",
     nullptr,
     {"--hash=./victim.flc"},
     "victim.flc",
     2,
     "--hash=./victim.flc would overwrite the animation victim.flc"},
    // DOS finds victim.flc for VICTIM.FLC: that is the file played.
    {"animation_named_in_another_case",
     nullptr,
     {"--snapshot-exit=victim.flc"},
     "VICTIM.FLC",
     2,
     "--snapshot-exit=victim.flc would overwrite the animation VICTIM.FLC"},
    {"animation_by_a_hard_link",
     hard_link,
     {"--trace=hard.flc"},
     "victim.flc",
     2,
     "--trace=hard.flc would overwrite the animation victim.flc"},
    {"animation_by_a_symbolic_link",
     [](Scene& s) {
         fs::create_symlink("victim.flc", s.path("soft.gif"));
         return std::string();
     },
     {"--record=soft.gif"},
     "victim.flc",
     2,
     "--record=soft.gif would overwrite the animation victim.flc"},
    {"animation_behind_a_frame_name",
     frame_linked_to_the_animation,
     {"--frames=frames"},
     "victim.flc",
     2,
     "--frames would overwrite the animation victim.flc (as frames/00002.png)"},
    {"animation_as_a_frame_in_its_own_folder",
     [](Scene& s) {
         fs::create_directory(s.path("frames"));
         fs::copy_file(s.path("victim.flc"), s.path("frames/00001.png"));
         return std::string();
     },
     {"--frames=frames"},
     "frames/00001.png",
     2,
     "--frames would overwrite the animation frames/00001.png"},
    {"marker_file", nullptr, {"--hash=CHUNK.NFO"}, "victim.flc", 2, "--hash would overwrite the marker file CHUNK.NFO"},
    {"marker_file_as_dos_finds_it",
     marker_in_lower_case,
     {"--trace=chunk.nfo"},
     "victim.flc",
     2,
     "--trace=chunk.nfo would overwrite the marker file CHUNK.NFO"},

    // ---- outputs against each other ----
    {"two_outputs_on_one_path",
     nullptr,
     {"--trace=run.txt", "--hash=run.txt"},
     "victim.flc",
     2,
     "--trace and --hash would both write run.txt"},
    // Neither exists yet: the same resolved path.
    {"two_outputs_on_one_new_file_by_two_names",
     nullptr,
     {"--trace=run.txt", "--hash=./run.txt"},
     "victim.flc",
     2,
     "--trace=run.txt and --hash=./run.txt name the same file"},
    {"a_file_frames_will_write",
     nullptr,
     {"--frames=new", "--snapshot=new/00001.png"},
     "victim.flc",
     2,
     "--snapshot would overwrite new/00001.png, a file --frames writes"},
    // The folder --frames makes is there for the snapshot; neither is refused.
    {"snapshot_in_the_folder_frames_makes",
     nullptr,
     {"--frames=new", "--snapshot=new/last.png"},
     "victim.flc",
     0,
     "",
     [](Scene& s, const Child&) {
         expect_png(s.path("new/last.png"));
         expect_png(s.path("new/00002.png"));
     }},

    // ---- what a path may stand for ----
    {"folder_for_the_trace",
     folder_named_out,
     {"--trace=out"},
     "victim.flc",
     2,
     "cannot write out for --trace: it is a folder"},
    {"folder_for_the_hashes",
     folder_named_out,
     {"--hash=out"},
     "victim.flc",
     2,
     "cannot write out for --hash: it is a folder"},
    {"socket", socket_named_sock, {"--hash=sock"}, "victim.flc", 2, "cannot write sock for --hash: it is a socket"},
    {"block_device",
     block_device_named_disk,
     {"--snapshot=disk"},
     "victim.flc",
     2,
     "cannot write disk for --snapshot: it is a block device"},
    {"character_device",
     nullptr,
     {"--snapshot=/dev/null", "--trace=/dev/zero"},
     "victim.flc",
     0,
     "",
     [](Scene&, const Child&) {
         for (const char* device : {"/dev/null", "/dev/zero"}) {
             struct stat st {};
             ASSERT_EQ(::stat(device, &st), 0);
             EXPECT_TRUE(S_ISCHR(st.st_mode)) << device << " is no longer a device";
         }
     }},
    {"fifo_with_a_reader",
     fifo_with_a_reader,
     {"--hash=fifo"},
     "victim.flc",
     0,
     "",
     [](Scene& s, const Child&) {
         const std::string list = s.stop_reading();
         EXPECT_EQ(list.rfind("#format: frame checksums\n", 0), 0u) << list;
         EXPECT_EQ(frame_lines_in(list), 2u) << list;
         EXPECT_EQ(fs::status(s.path("fifo")).type(), fs::file_type::fifo);
     }},
    // Followed, as sort -o does: the link stays and its target is written.
    {"symbolic_link_to_a_new_name",
     link_to_a_new_name,
     {"--snapshot=link.png"},
     "victim.flc",
     0,
     "",
     [](Scene& s, const Child&) {
         EXPECT_TRUE(fs::is_symlink(s.path("link.png")));
         expect_png(s.path("shot.png"));
     }},
    {"name_of_255_bytes",
     nullptr,
     {"--trace=" + name_of_255_bytes},
     "victim.flc",
     0,
     "",
     [](Scene& s, const Child&) {
         EXPECT_TRUE(contains(bytes_of(s.path(name_of_255_bytes)), "int21 3D open \"victim.flc\""));
     }},
    {"read_only_folder",
     read_only_folder,
     {"--trace=ro/run.txt"},
     "victim.flc",
     2,
     "cannot write ro/run.txt for --trace: permission denied",
     nullptr,
     false,
     nullptr,
     true},

    // ---- standard output ----
    {"snapshot_to_standard_output",
     nullptr,
     {"--snapshot=-"},
     "victim.flc",
     0,
     "",
     [](Scene&, const Child& child) {
         const std::string out = child.out();
         EXPECT_EQ(out.rfind("\x89PNG\r\n", 0), 0u) << "a PNG, and nothing of the program's before it";
         EXPECT_FALSE(contains(out, "\x1b[2J"));
     }},
    {"two_outputs_on_standard_output",
     nullptr,
     {"--hash=-", "--record=-"},
     "victim.flc",
     2,
     "--record and --hash cannot both write to standard output"},
    {"png_to_a_terminal",
     nullptr,
     {"--snapshot=-"},
     "victim.flc",
     2,
     "refusing to write a PNG to a terminal (--snapshot=-)",
     nullptr,
     true},
    // Refused once --frames has made its folder: the folder goes again.
    {"gif_to_a_terminal_after_frames_made_its_folder",
     nullptr,
     {"--frames=new/frames", "--record=/dev/stdout"},
     "victim.flc",
     2,
     "refusing to write a GIF to a terminal (--record=/dev/stdout)",
     nullptr,
     true},
    // The file a shell opened for appending is standard output: appended
    // to, not replaced by a renamed file.
    {"file_that_is_standard_output",
     log_with_a_line,
     {"--hash=log.txt"},
     "victim.flc",
     0,
     "",
     [](Scene& s, const Child&) {
         const std::string log = bytes_of(s.path("log.txt"));
         EXPECT_EQ(log.rfind("an earlier line\n#format: frame checksums\n", 0), 0u) << log;
         EXPECT_EQ(frame_lines_in(log), 2u) << "the program's own bytes kept off: " << log;
     },
     false,
     "log.txt"},
};

INSTANTIATE_TEST_SUITE_P(Table, OutputPath, testing::ValuesIn(path_cases),
                         [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// ---- standard output that takes nothing ----

struct FullCase {
    const char* name;
    std::vector<std::string> args;
    const char* line;  // on stderr, after "flicplay: "
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class StandardOutputThatTakesNothing : public testing::TestWithParam<FullCase> {};

// The same command into /dev/null succeeds: only the failed writes make
// the difference.
TEST_P(StandardOutputThatTakesNothing, IsAFailedOutputNotASuccess) {
    const FullCase& c = GetParam();
    Scene scene;
    for (const char* device : {"/dev/null", "/dev/full"}) {
        ChildSetup setup;
        setup.dir = scene.dir.path();
        setup.args = c.args;
        setup.output_to = device;
        Child child(setup);
        ASSERT_TRUE(child.wait(run_limit)) << "still running";
        const bool full = std::string(device) == "/dev/full";
        EXPECT_EQ(child.exit_status(), full ? 3 : 0) << device << ": " << child.err();
        EXPECT_EQ(child.err(), full ? "flicplay: " + std::string(c.line) + "\n" : "") << device;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardOutputThatTakesNothing,
    testing::Values(FullCase{"help", {"--help"}, "cannot write to standard output: No space left on device"},
                    FullCase{"version", {"--version"}, "cannot write to standard output: No space left on device"},
                    FullCase{
                        "info", {"--info", "victim.flc"}, "cannot write to standard output: No space left on device"},
                    FullCase{"info_as_json",
                             {"--info", "--json", "victim.flc"},
                             "cannot write to standard output: No space left on device"},
                    FullCase{"hash_list",
                             {"--display=none", "--clock=virtual", "--hash=-", "victim.flc", "1"},
                             "standard output not written: No space left on device"},
                    FullCase{"snapshot",
                             {"--display=none", "--clock=virtual", "--snapshot=-", "victim.flc", "1"},
                             "standard output not written: No space left on device"},
                    FullCase{"programs_own_bytes",
                             {"--display=none", "--clock=virtual", "victim.flc", "1"},
                             "cannot write to standard output: No space left on device"}),
    [](const testing::TestParamInfo<FullCase>& info) { return std::string(info.param.name); });

}  // namespace
