// The MD5 engines against libcrypto's own one-shot digest: the portable
// engine (the web page's) and the build's engine behind host::Md5, on
// messages whose lengths fall around the 64-byte block edges and the
// 56-byte point where the length no longer fits the last block, fed whole
// and in pieces; and the frame hasher's reuse against hashing afresh.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "host/formats/frame_hash.h"
#include "host/formats/md5.h"
#include "host/formats/portable_md5.h"

namespace {

std::vector<uint8_t> message_of(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t x = 0x12345678u ^ uint32_t(size);
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 23);
    }
    return bytes;
}

std::string libcrypto_md5(const std::vector<uint8_t>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr), 1);
    std::array<uint8_t, 16> d{};
    std::copy(digest, digest + 16, d.begin());
    return host::md5_hex(d);
}

template <class Engine>
std::string in_pieces(const std::vector<uint8_t>& bytes, size_t piece) {
    Engine md5;
    for (size_t at = 0; at < bytes.size(); at += piece)
        md5.update(bytes.data() + at, std::min(piece, bytes.size() - at));
    return host::md5_hex(md5.finish());
}

class Md5AgainstLibcrypto : public testing::TestWithParam<size_t> {};

TEST_P(Md5AgainstLibcrypto, PortableEngineWholeAndInPieces) {
    const std::vector<uint8_t> bytes = message_of(GetParam());
    const std::string expected = libcrypto_md5(bytes);
    for (size_t piece :
         {size_t(1), size_t(7), size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), bytes.size() + 1})
        EXPECT_EQ(in_pieces<host::PortableMd5>(bytes, piece), expected) << "pieces of " << piece;
}

TEST_P(Md5AgainstLibcrypto, BuildEngineWholeInPiecesAndCopied) {
    const std::vector<uint8_t> bytes = message_of(GetParam());
    const std::string expected = libcrypto_md5(bytes);
    for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65), bytes.size() + 1})
        EXPECT_EQ(in_pieces<host::Md5>(bytes, piece), expected) << "pieces of " << piece;
    // A copy taken half way finishes the same digest as the original.
    host::Md5 md5;
    md5.update(bytes.data(), bytes.size() / 2);
    host::Md5 copy = md5;
    copy.update(bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2);
    md5.update(bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2);
    EXPECT_EQ(host::md5_hex(copy.finish()), expected);
    EXPECT_EQ(host::md5_hex(md5.finish()), expected);
}

INSTANTIATE_TEST_SUITE_P(BlockEdges, Md5AgainstLibcrypto,
                         testing::Values(0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 121, 127, 128, 129, 1000,
                                         64000 + 1024),
                         [](const auto& info) { return "length_" + std::to_string(info.param); });

// ---- reusing digests across frame ends ----

pc::Picture picture(int width, int height, uint8_t seed) {
    pc::Picture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = uint8_t(i * 7 + seed);
    for (size_t i = 0; i < 256; ++i) p.palette[i] = {uint8_t(i), uint8_t(i + seed), uint8_t(255 - i)};
    return p;
}

struct HasherCase {
    const char* name;
    bool palette;
    int area_width;  // of a 320 x 200 picture
    int area_height;
};

class FrameHasherReuse : public testing::TestWithParam<HasherCase> {};

// A run of frame ends as an animation gives them: the same picture again,
// a palette change alone, an index change alone, both, a change back to an
// earlier picture and a change outside the hashed area. Every digest must be
// the one frame_md5 gives the picture afresh.
TEST_P(FrameHasherReuse, EveryDigestIsTheFreshOne) {
    const HasherCase& c = GetParam();
    const host::FrameArea area{c.area_width, c.area_height, c.palette};
    host::FrameHasher hasher(area);
    pc::Picture p = picture(320, 200, 1);
    const pc::Picture first = p;
    std::vector<pc::Picture> run{p};
    p.palette[17].g ^= 1;  // the DAC alone
    run.push_back(p);
    run.push_back(p);
    p.pixels[5] ^= 0x40;  // an index in the first row
    run.push_back(p);
    p.pixels.back() ^= 1;  // the last index, outside a smaller area
    run.push_back(p);
    p.pixels[size_t(c.area_height - 1) * 320 + size_t(c.area_width - 1)] ^= 2;  // the area's last index
    p.palette[255].r ^= 0x80;
    run.push_back(p);
    run.push_back(first);
    for (size_t i = 0; i < run.size(); ++i)
        EXPECT_EQ(hasher.md5(run[i]), host::frame_md5(run[i], area)) << "frame end " << i + 1;
}

// The caller's word that nothing moved gives the last digest without a look.
TEST_P(FrameHasherReuse, SamePictureHintKeepsTheDigest) {
    const HasherCase& c = GetParam();
    const host::FrameArea area{c.area_width, c.area_height, c.palette};
    host::FrameHasher hasher(area);
    const pc::Picture p = picture(320, 200, 3);
    const std::string first = hasher.md5(p);
    EXPECT_EQ(hasher.md5(p, true), first);
    const pc::Picture q = picture(320, 200, 4);
    EXPECT_EQ(hasher.md5(q, false), host::frame_md5(q, area));
    EXPECT_EQ(hasher.md5(q, true), host::frame_md5(q, area));
}

INSTANTIATE_TEST_SUITE_P(Areas, FrameHasherReuse,
                         testing::Values(HasherCase{"whole_picture_with_palette", true, 320, 200},
                                         HasherCase{"whole_picture_indices_only", false, 320, 200},
                                         HasherCase{"smaller_area_with_palette", true, 100, 50},
                                         HasherCase{"smaller_area_indices_only", false, 100, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture of another size (a mode change between frame ends) is hashed
// afresh, never taken for the last one.
TEST(FrameHasherReuse, PictureOfAnotherSizeIsHashedAfresh) {
    const host::FrameArea area{320, 200, true};
    host::FrameHasher hasher(area);
    const pc::Picture big = picture(320, 200, 9);
    pc::Picture small = picture(80, 25, 9);
    EXPECT_EQ(hasher.md5(big), host::frame_md5(big, area));
    EXPECT_EQ(hasher.md5(small), host::frame_md5(small, area));
    EXPECT_EQ(hasher.md5(big), host::frame_md5(big, area));
}

}  // namespace
