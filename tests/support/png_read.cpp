/*
 * Reads a PNG through libpng and copies its size, palette and indices into a picture. The file is
 * opened and closed outside the libpng part, so it is closed on a decoding failure too.
 */
#include "support/png_read.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace fixture {

namespace {

// The libpng part: nothing with a destructor lives across setjmp.
bool decode(std::FILE* file, pc::Picture& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in the calls below jumps back here with a nonzero value, so one branch frees
    // the structures for both a failed allocation and a bad file.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    // With the identity transform and 8 bits a pixel, each row byte is one palette index.
    bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
    png_colorp palette = nullptr;
    int colours = 0;
    if (ok && png_get_PLTE(png, info, &palette, &colours) == PNG_INFO_PLTE) {
        out.width = int(png_get_image_width(png, info));
        out.height = int(png_get_image_height(png, info));
        // A palette shorter than 256 leaves the picture's other entries as they were.
        for (int i = 0; i < colours && i < 256; ++i) {
            out.palette[size_t(i)] = {palette[i].red, palette[i].green, palette[i].blue};
        }
        out.pixels.resize(size_t(out.width) * size_t(out.height));
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = rows[y][x];
        }
    } else {
        ok = false;
    }
    // This frees the rows and palette as well, so it follows the copying.
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace

std::optional<pc::Picture> read_indexed_png(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    pc::Picture picture;
    bool ok = decode(file, picture);
    std::fclose(file);
    if (!ok) return std::nullopt;
    return picture;
}

}  // namespace fixture
