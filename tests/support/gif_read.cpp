#include "support/gif_read.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

namespace fixture {

ReadGif read_gif(const std::filesystem::path& path) {
    ReadGif out;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) {
        ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(err);
        return out;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "cannot read " << path << ": " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &err);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    std::vector<pc::Rgb> screen(size_t(out.width) * size_t(out.height));
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
                screen[size_t(d.Top + y) * size_t(out.width) + size_t(d.Left + x)] = {c.Red, c.Green, c.Blue};
            }
        }
        out.frames.push_back({uint64_t(control.DelayTime), d.Left, d.Top, d.Width, d.Height, screen});
    }
    DGifCloseFile(gif, &err);
    return out;
}

}  // namespace fixture
