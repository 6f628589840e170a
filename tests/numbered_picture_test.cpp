// Key s: the shown picture saved under the first free flicplay-NNNNN.png,
// never over a file that is there, and a word that says where or why not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/outputs/numbered_picture.h"
#include "support/png_read.h"
#include "support/temp_dir.h"

namespace {

pc::Picture small_picture(uint8_t index) {
    pc::Picture p;
    p.width = 4;
    p.height = 2;
    p.pixels.assign(8, index);
    p.palette[index] = {10, 20, 30};
    return p;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The user's own flicplay-00001.png and -00003.png stay as they are; the
// saves take 2, then 4, as indexed PNGs of the pictures given.
TEST(NumberedPictures, TakesTheFirstFreeNumbersAndKeepsTheUsersFiles) {
    fixture::TempDir dir;
    dir.write("flicplay-00001.png", std::string("the user's"));
    dir.write("flicplay-00003.png", std::string("also the user's"));
    host::NumberedPictures pictures(dir.path());
    EXPECT_EQ(pictures.save(small_picture(5)), "saved flicplay-00002.png");
    EXPECT_EQ(pictures.save(small_picture(6)), "saved flicplay-00004.png");
    EXPECT_EQ(contents(dir.file("flicplay-00001.png")), "the user's");
    EXPECT_EQ(contents(dir.file("flicplay-00003.png")), "also the user's");
    auto second = fixture::read_indexed_png(dir.file("flicplay-00002.png").string());
    auto fourth = fixture::read_indexed_png(dir.file("flicplay-00004.png").string());
    ASSERT_TRUE(second && fourth);
    EXPECT_EQ(*second, small_picture(5));
    EXPECT_EQ(*fourth, small_picture(6));
}

// A folder that cannot take the file: the reason, and nothing left behind.
TEST(NumberedPictures, SaysWhyNot) {
    fixture::TempDir dir;
    host::NumberedPictures missing(dir.file("gone"));
    EXPECT_EQ(missing.save(small_picture(1)), "cannot save flicplay-00001.png: no such file or folder");
    // An empty picture fails in the PNG writer: the file just made goes again.
    host::NumberedPictures here(dir.path());
    const std::string said = here.save(pc::Picture{});
    EXPECT_EQ(said.rfind("cannot save flicplay-00001.png: ", 0), 0u) << said;
    EXPECT_FALSE(std::filesystem::exists(dir.file("flicplay-00001.png")));
}

}  // namespace
