#include "host/formats/png_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

#include "host/outputs/output_file.h"
#include "host/platform/interruptible_write.h"

namespace host {

namespace {

struct PngFailure {
    std::jmp_buf jump;
    char message[256] = "";
    int fd = -1;  // where the bytes go
};

// libpng's bytes go straight to the descriptor, through the writes that a
// signal or a reader gone ends (a FIFO's reader may never read). The
// reason of a failure is copied out before the longjmp, which would skip
// the destructor of a string still alive.
bool write_out(PngFailure& failure, png_bytep data, png_size_t length) {
    std::string error;
    if (write_fully(failure.fd, reinterpret_cast<const char*>(data), length, error)) return true;
    std::snprintf(failure.message, sizeof failure.message, "%s", error.c_str());
    return false;
}

void on_png_write(png_structp png, png_bytep data, png_size_t length) {
    auto* failure = static_cast<PngFailure*>(png_get_io_ptr(png));
    if (!write_out(*failure, data, length)) std::longjmp(failure->jump, 1);
}

void on_png_flush(png_structp) {}

void on_png_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// The libpng part alone: no C++ object with a destructor lives across the
// setjmp, so the longjmp of an error skips nothing.
bool encode(const pc::Picture& picture, PngFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &failure, on_png_write, on_png_flush);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i].red = picture.palette[size_t(i)].r;
        palette[i].green = picture.palette[size_t(i)].g;
        palette[i].blue = picture.palette[size_t(i)].b;
    }
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, picture.pixels.data() + size_t(y) * size_t(picture.width));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png_to(int fd, const pc::Picture& picture, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        error = "the picture is empty";
        return false;
    }
    PngFailure failure;
    failure.fd = fd;
    if (encode(picture, failure)) return true;
    // A failed write says the system's reason, not libpng's.
    error = failure.message;
    return false;
}

bool write_png(const std::filesystem::path& path, const pc::Picture& picture, std::string& error) {
    OutputFile out(OutputTarget{"", path.string(), OutputTarget::Kind::file, "PNG"});
    const int fd = out.open(error);
    if (fd >= 0 && write_png_to(fd, picture, error) && out.commit(error)) return true;
    out.discard();
    return false;
}

}  // namespace host
