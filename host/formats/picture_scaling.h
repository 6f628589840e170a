// Pictures for the files a user puts on the web: each pixel an integer
// block (--output-scale=N), and with --output-aspect=crt rows (or, for a
// picture taller than 4:3, columns) repeated to the 4:3 the monitor
// showed, as 320x200 becomes 320x240 by repeating every fifth row. Only
// the PC's own indices are repeated: no colour is made up, so the GIF and
// PNG outputs stay 8-bit indexed with the PC's palette.
#pragma once
#include <vector>
#include "pc/picture.h"

namespace host {

struct OutputShape {
    int scale = 1;     // output pixels per picture pixel, each way
    bool crt = false;  // stretched to 4:3 by repeated rows or columns
    bool unchanged() const { return scale == 1 && !crt; }
};

// The size `width` x `height` becomes.
void scaled_size(const OutputShape& shape, int width, int height, int& out_width, int& out_height);

class OutputPictures {
public:
    explicit OutputPictures(OutputShape shape) : shape_(shape) {}

    // `in` in the output's shape: `in` itself when the shape changes
    // nothing, else a picture the scaler keeps until its next call.
    const pc::Picture& scaled(const pc::Picture& in);

private:
    void fit(int width, int height);

    OutputShape shape_;
    int in_width_ = 0, in_height_ = 0;
    std::vector<int> source_column_;  // of each output column
    std::vector<int> source_row_;     // of each output row
    pc::Picture out_;
};

}  // namespace host
