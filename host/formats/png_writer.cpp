#include "host/formats/png_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>

#include "host/output_paths/output_file.h"
#include "host/platform/interruptible_write.h"

namespace host {

namespace {

struct PngFailure {
    std::jmp_buf jump;
    char message[256] = "";
    int fd = -1;  // where the bytes go, when not to memory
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

void on_png_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    // Copied into the caller's struct so that the text outlives the jump and the libpng cleanup.
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    // libpng requires that an error handler does not return.
    std::longjmp(failure->jump, 1);
}

// An empty handler replaces libpng's default, which prints warnings to stderr.
void on_png_warning(png_structp, png_const_charp) {}

struct MemorySink {
    std::vector<uint8_t>* bytes;
};

void to_memory(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<MemorySink*>(png_get_io_ptr(png));
    sink->bytes->insert(sink->bytes->end(), data, data + size);
}

void no_flush(png_structp) {}

// zlib's window and hash tables and libpng's row buffers take a few
// hundred KiB per picture, in the same sizes every time. From malloc they
// came as fresh pages for each picture (the allocator hands blocks that
// large back to the system at once), and faulting them in cost more than
// compressing a small frame. Each thread keeps the blocks of its last
// pictures for the next.
class BlockCache {
public:
    ~BlockCache() {
        for (void* block : blocks_) std::free(block);
    }
    void* take(size_t size) {
        for (size_t i = 0; i < blocks_.size(); ++i) {
            if (size_of(blocks_[i]) == size) {
                void* block = blocks_[i];
                blocks_[i] = blocks_.back();
                blocks_.pop_back();
                return static_cast<char*>(block) + header;
            }
        }
        void* block = std::malloc(size + header);
        if (!block) return nullptr;
        *static_cast<size_t*>(block) = size;
        return static_cast<char*>(block) + header;
    }
    void give(void* p) {
        if (!p) return;
        void* block = static_cast<char*>(p) - header;
        if (blocks_.size() < kept) {
            blocks_.push_back(block);
        } else {
            std::free(block);
        }
    }

private:
    static constexpr size_t header = alignof(std::max_align_t);
    static constexpr size_t kept = 16;
    static size_t size_of(void* block) { return *static_cast<size_t*>(block); }
    std::vector<void*> blocks_;
};

thread_local BlockCache block_cache;

png_voidp cached_malloc(png_structp, png_alloc_size_t size) { return block_cache.take(size); }
void cached_free(png_structp, png_voidp p) { block_cache.give(p); }

// The libpng part alone: no C++ object with a destructor lives across the
// setjmp, so the longjmp of an error skips nothing. Written to `memory`,
// or when it is null to the failure record's descriptor.
bool encode(MemorySink* memory, const pc::Picture& picture, int level, PngFailure& failure) {
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning, nullptr,
                                                cached_malloc, cached_free);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (memory)
        png_set_write_fn(png, memory, to_memory, no_flush);
    else
        png_set_write_fn(png, &failure, on_png_write, no_flush);
    png_set_compression_level(png, level);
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

bool whole_picture(const pc::Picture& picture, std::string& error) {
    if (picture.width > 0 && picture.height > 0 &&
        picture.pixels.size() == size_t(picture.width) * size_t(picture.height))
        return true;
    error = "the picture is empty";
    return false;
}

}  // namespace

bool encode_png(const pc::Picture& picture, int level, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (!whole_picture(picture, error)) return false;
    out.reserve(picture.pixels.size() / 2 + 2048);
    MemorySink sink{&out};
    PngFailure failure;
    if (encode(&sink, picture, level, failure)) return true;
    error = failure.message;
    return false;
}

bool write_png_to(int fd, const pc::Picture& picture, std::string& error) {
    if (!whole_picture(picture, error)) return false;
    PngFailure failure;
    failure.fd = fd;
    if (encode(nullptr, picture, png_default_level, failure)) return true;
    // A failed write says the system's reason, not libpng's.
    error = failure.message;
    return false;
}

bool write_png(const std::filesystem::path& path, const pc::Picture& picture, std::string& error) {
    OutputFile out(OutputTarget{"", path.string(), OutputTarget::Kind::file, "PNG"});
    const int fd = out.open(error);
    // The stream is flushed and closed before commit() runs.
    if (fd >= 0 && write_png_to(fd, picture, error) && out.commit(error)) return true;
    out.discard();
    return false;
}

}  // namespace host
