// --frames behind the run: pictures encoded on worker threads must still
// land as files in order, each the bytes the picture encodes to alone, a
// repeated picture's file the same bytes again, and a failure must stop
// the sequence at the frame that failed, with nothing half-written left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/formats/png_writer.h"
#include "host/outputs/frame_pictures_output.h"
#include "host/output_paths/output_file.h"
#include "support/png_read.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

pc::Picture picture(uint8_t seed) {
    pc::Picture p;
    p.width = 64;
    p.height = 40;
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t((i / 7) * seed + seed);
    for (size_t i = 0; i < 256; ++i) p.palette[i] = {uint8_t(i * seed), uint8_t(i), uint8_t(seed)};
    return p;
}

std::vector<uint8_t> bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct QueueCase {
    const char* name;
    unsigned workers;
    int level;
};

class FramesBehindTheRun : public testing::TestWithParam<QueueCase> {};

// More frames than the queue holds, with pictures that repeat the one
// before (said so by the session, or only equal), and one that comes back
// after others, which must be encoded again, not taken for a repeat.
TEST_P(FramesBehindTheRun, EveryFileIsItsPictureInOrder) {
    const QueueCase& c = GetParam();
    fixture::TempDir dir;
    const fs::path frames_dir = dir.file("frames");
    host::FramePicturesOutput frames(frames_dir, {}, "", c.level, c.workers);
    std::string problem;
    ASSERT_TRUE(frames.prepare(problem)) << problem;
    struct Shown {
        uint8_t seed;
        bool same_picture;
    };
    const std::vector<Shown> run{{1, false}, {1, true},  {1, false}, {2, false}, {3, false}, {3, true},
                                 {1, false}, {4, false}, {5, false}, {6, false}, {6, false}, {7, false},
                                 {8, false}, {9, false}, {9, true},  {2, false}, {10, false}};
    for (const Shown& s : run) {
        const pc::Picture p = picture(s.seed);
        frames.frame_end({&p, 0, 0, s.same_picture});
    }
    std::string failure;
    ASSERT_TRUE(frames.finish(failure)) << failure;
    EXPECT_EQ(frames.frames_written(), run.size());
    ASSERT_EQ(names_in(frames_dir).size(), run.size()) << "no temporary file left behind";
    for (size_t i = 0; i < run.size(); ++i) {
        const fs::path path = frames_dir / host::frame_file_name(uint32_t(i + 1));
        const pc::Picture expected = picture(run[i].seed);
        std::vector<uint8_t> alone;
        std::string error;
        ASSERT_TRUE(host::encode_png(expected, c.level, alone, error)) << error;
        EXPECT_EQ(bytes_of(path), alone) << path;
        const auto back = fixture::read_indexed_png(path.string());
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(*back, expected) << path;
    }
}

// A frame whose name is taken by a folder cannot be written: the frames
// before it stay, none after it is written, and the failure names it.
TEST_P(FramesBehindTheRun, StopAtTheFrameThatCannotBeWritten) {
    const QueueCase& c = GetParam();
    fixture::TempDir dir;
    const fs::path frames_dir = dir.file("frames");
    fs::create_directories(frames_dir / "00003.png" / "inside");
    host::FramePicturesOutput frames(frames_dir, {}, "", c.level, c.workers);
    std::string problem;
    ASSERT_TRUE(frames.prepare(problem)) << problem;
    for (uint8_t seed : {1, 2, 3, 3, 4, 5, 6, 7, 8}) {
        const pc::Picture p = picture(seed);
        frames.frame_end({&p});
    }
    std::string failure;
    EXPECT_FALSE(frames.finish(failure));
    EXPECT_NE(failure.find("00003.png"), std::string::npos) << failure;
    EXPECT_EQ(frames.frames_written(), 2u);
    EXPECT_EQ(names_in(frames_dir), (std::vector<std::string>{"00001.png", "00002.png", "00003.png"}));
}

INSTANTIATE_TEST_SUITE_P(Workers, FramesBehindTheRun,
                         testing::Values(QueueCase{"on_the_run_s_thread", 0, host::png_frames_level},
                                         QueueCase{"one_worker_stored", 1, 0}, QueueCase{"four_workers_smallest", 4, 9},
                                         QueueCase{"four_workers_default", 4, host::png_frames_level}),
                         [](const auto& info) { return std::string(info.param.name); });

// An aborted run keeps every frame it reached, and no temporary.
TEST(FramesBehindTheRun, DiscardKeepsEveryFrameReachedAndNoTemporary) {
    fixture::TempDir dir;
    const fs::path frames_dir = dir.file("frames");
    host::FramePicturesOutput frames(frames_dir, {}, "", 9, 3);
    std::string problem;
    ASSERT_TRUE(frames.prepare(problem)) << problem;
    for (int i = 0; i < 40; ++i) {
        const pc::Picture p = picture(uint8_t(i + 1));
        frames.frame_end({&p});
    }
    frames.discard();
    const std::vector<std::string> names = names_in(frames_dir);
    ASSERT_EQ(names.size(), 40u);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], host::frame_file_name(uint32_t(i + 1)));
}

// The door for one file of a folder's sequence: opened and written, then
// committed, perhaps on another thread. Until the commit the file is not
// under its name; after it the folder holds that name alone.
struct SequenceFile {
    fs::path path;
    host::OutputFile file;
    explicit SequenceFile(const fs::path& p)
        : path(p), file(host::OutputTarget{"--frames", p.string(), host::OutputTarget::Kind::file, "PNG"}) {}

    void write(const std::string& bytes) {
        std::string problem, error;
        ASSERT_TRUE(file.prepare_in_probed_folder(problem)) << problem;
        const int fd = file.open(error);
        ASSERT_GE(fd, 0) << error;
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
};

std::string text_of(const fs::path& path) {
    const std::vector<uint8_t> bytes = bytes_of(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(FolderSequenceFile, IsUnderItsNameOnlyOnceCommitted) {
    fixture::TempDir dir;
    SequenceFile f(dir.file("00001.png"));
    f.write("picture");
    EXPECT_FALSE(fs::exists(f.path));
    std::string error;
    ASSERT_TRUE(f.file.commit(error)) << error;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"00001.png"}));
    EXPECT_EQ(text_of(f.path), "picture");
}

// Someone else's file made under the name meanwhile is replaced, as a
// temporary renamed over it replaces it, and no temporary is left.
TEST(FolderSequenceFile, ReplacesAFileMadeUnderItsNameMeanwhile) {
    fixture::TempDir dir;
    SequenceFile f(dir.file("00001.png"));
    f.write("picture");
    std::ofstream(f.path) << "made meanwhile";
    std::string error;
    ASSERT_TRUE(f.file.commit(error)) << error;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"00001.png"}));
    EXPECT_EQ(text_of(f.path), "picture");
}

TEST(FolderSequenceFile, GivenUpLeavesNothing) {
    fixture::TempDir dir;
    SequenceFile f(dir.file("00001.png"));
    f.write("half a picture");
    f.file.discard();
    EXPECT_TRUE(names_in(dir.path()).empty());
}

}  // namespace
