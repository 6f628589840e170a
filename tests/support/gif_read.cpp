/*
 * Decodes a GIF with giflib and replays its frames onto one screen of colours, keeping a copy of
 * that screen after each frame. read_gif() opens and slurps the file, takes the repeat count from
 * the first image's extension blocks, then composes the frames in file order. colours_of() turns a
 * picture into the same form, so the two compare directly.
 */
#include "support/gif_read.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

namespace fixture {

namespace {

// The repeat count from the application extension in front of the first
// image, where giflib keeps it with that image's blocks.
std::optional<int> loop_of(const GifFileType* gif) {
    if (gif->ImageCount == 0) return std::nullopt;
    const SavedImage& first = gif->SavedImages[0];
    // Each step looks at a pair of blocks, the identifier and the data behind it, so the loop
    // stops one short of the end.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& app = first.ExtensionBlocks[i];
        const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
        if (app.Function != APPLICATION_EXT_FUNC_CODE || app.ByteCount != 11 ||
            std::memcmp(app.Bytes, "NETSCAPE2.0", 11) != 0)
            continue;
        if (data.ByteCount != 3 || data.Bytes[0] != 1) return -2;  // malformed: no test expects it
        // Low byte first: data bytes 1, 44, 1 give 44 + 256 = 300.
        return data.Bytes[1] | data.Bytes[2] << 8;
    }
    return std::nullopt;
}

}  // namespace

ReadGif read_gif(const std::filesystem::path& path) {
    ReadGif out;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) {
        ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(err);
        return out;
    }
    // The file stays open after a failed slurp, so this path has to close it as well.
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "cannot read " << path << ": " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &err);
        return out;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.loop = loop_of(gif);
    // Lives outside the frame loop, so each frame starts from what the previous ones drew.
    std::vector<pc::Rgb> screen(size_t(out.width) * size_t(out.height));
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // Set beforehand, because a frame without a control block leaves `control` untouched: it
        // then has delay 0 and no transparent index.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        // A frame's own colour table takes precedence over the file's shared one.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const GifByteType index = image.RasterBits[y * d.Width + x];
                if (int(index) == control.TransparentColor) continue;
                GifColorType c = map->Colors[index];
                // The frame's offset is added here: on a screen 320 wide, pixel (3, 1) of a frame
                // at left 10, top 2 lands at 3 * 320 + 13 = 973.
                screen[size_t(d.Top + y) * size_t(out.width) + size_t(d.Left + x)] = {c.Red, c.Green, c.Blue};
            }
        }
        // `screen` is copied into the frame, so later frames do not alter it.
        out.frames.push_back({uint64_t(control.DelayTime), d.Left, d.Top, d.Width, d.Height, control.TransparentColor,
                              image.ImageDesc.ColorMap != nullptr, screen});
    }
    DGifCloseFile(gif, &err);
    return out;
}

std::vector<pc::Rgb> colours_of(const pc::Picture& picture) {
    std::vector<pc::Rgb> out;
    out.reserve(picture.pixels.size());
    for (uint8_t index : picture.pixels) out.push_back(picture.palette[index]);
    return out;
}

}  // namespace fixture
