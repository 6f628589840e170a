/*
 * Resizes indexed pictures by repeating whole pixels. scaled() calls fit() only when the input's
 * size differs from the last one; fit() sizes the output and fills two tables with the source
 * column and row of each output pixel, which scaled() then follows.
 */
#include "host/formats/picture_scaling.h"

#include <cstring>

namespace host {

void scaled_size(const OutputShape& shape, int width, int height, int& out_width, int& out_height) {
    out_width = width;
    out_height = height;
    if (shape.crt && width > 0 && height > 0) {
        // Only ever more rows or columns, so that none is lost.
        if (width * 3 >= height * 4)
            out_height = (width * 3 + 2) / 4;
        else
            out_width = (height * 4 + 1) / 3;
    }
    // The scale multiplies the 4:3 size: 320x200 at scale 2 becomes 320x240, then 640x480.
    out_width *= shape.scale;
    out_height *= shape.scale;
}

void OutputPictures::fit(int width, int height) {
    in_width_ = width;
    in_height_ = height;
    int w = 0, h = 0;
    scaled_size(shape_, width, height, w, h);
    const int stretched_w = w / shape_.scale, stretched_h = h / shape_.scale;
    source_column_.resize(size_t(w));
    for (int x = 0; x < w; ++x) source_column_[size_t(x)] = int(int64_t(x / shape_.scale) * width / stretched_w);
    source_row_.resize(size_t(h));
    // Dividing by the scale first keeps blocks equal. At scale 1, 200 rows stretched to 240 give
    // output rows 0 to 6 the sources 0, 0, 1, 2, 3, 4, 5.
    for (int y = 0; y < h; ++y) source_row_[size_t(y)] = int(int64_t(y / shape_.scale) * height / stretched_h);
    out_.width = w;
    out_.height = h;
    out_.pixels.assign(size_t(w) * size_t(h), 0);
}

const pc::Picture& OutputPictures::scaled(const pc::Picture& in) {
    if (shape_.unchanged() || in.width <= 0 || in.height <= 0) return in;
    if (in.width != in_width_ || in.height != in_height_) fit(in.width, in.height);
    // Copied every time, since the palette can change while the size stays.
    out_.palette = in.palette;
    const size_t w = size_t(out_.width);
    for (size_t y = 0; y < size_t(out_.height); ++y) {
        uint8_t* row = &out_.pixels[y * w];
        // A repeated row is a copy of the one above it.
        if (y > 0 && source_row_[y] == source_row_[y - 1]) {
            std::memcpy(row, row - w, w);
            continue;
        }
        const uint8_t* src = &in.pixels[size_t(source_row_[y]) * size_t(in.width)];
        for (size_t x = 0; x < w; ++x) row[x] = src[source_column_[x]];
    }
    return out_;
}

}  // namespace host
