#if FLICPLAY_HAVE_GIF
#include "host/formats/gif_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gif_lib.h>

#include "host/formats/gif_frame_plan.h"
#include <optional>
#include <unistd.h>
#include <vector>

#include "host/platform/interruptible_write.h"

namespace host {
namespace {

struct ColourMap {
    ColorMapObject* map;
    explicit ColourMap(const std::array<pc::Rgb, 256>& palette) : map(GifMakeMapObject(256, nullptr)) {
        for (int i = 0; map && i < 256; ++i) {
            map->Colors[i] = GifColorType{palette[size_t(i)].r, palette[size_t(i)].g, palette[size_t(i)].b};
        }
    }
    ~ColourMap() { GifFreeMapObject(map); }
    ColourMap(const ColourMap&) = delete;
    ColourMap& operator=(const ColourMap&) = delete;
};

constexpr uint16_t longest_delay = 0xFFFF;

// giflib hands on a few bytes at a time; they go out in pieces of this.
constexpr size_t piece_bytes = size_t(64) << 10;

}  // namespace

int GifWriter::take_bytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* writer = static_cast<GifWriter*>(gif->UserData);
    if (!writer->error_.empty()) return count;  // given up: nothing more goes out
    writer->pending_.append(reinterpret_cast<const char*>(bytes), size_t(count));
    if (writer->pending_.size() >= piece_bytes && !writer->hand_on()) return 0;
    return count;
}

bool GifWriter::hand_on() {
    // Through the writes that a signal or a reader gone ends: a FIFO's
    // reader may never read.
    std::string error;
    const bool written = write_fully(fd_, pending_.data(), pending_.size(), error);
    pending_.clear();
    if (!written) fail(error);
    return written;
}

GifWriter::GifWriter(std::filesystem::path path, int loop)
    : GifWriter(OutputTarget{"", path.string(), OutputTarget::Kind::file, "GIF"}, loop) {}

GifWriter::GifWriter(OutputTarget target, int loop) : file_(std::move(target)), loop_(loop) {}

GifWriter::~GifWriter() {
    fail("discarded");  // giflib's last bytes go nowhere
    if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifWriter::fail(const std::string& what) {
    if (error_.empty()) error_ = what;
}

bool GifWriter::start(const pc::Picture& picture) {
    std::string error;
    fd_ = file_.open(error);
    if (fd_ < 0) {
        fail(error);
        return false;
    }
    int err = 0;
    gif_ = EGifOpen(this, take_bytes, &err);
    if (!gif_) {
        fail(GifErrorString(err));
        return false;
    }
    EGifSetGifVersion(gif_, true);  // frame delays need GIF89a
    ColourMap global(picture.palette);
    if (EGifPutScreenDesc(gif_, picture.width, picture.height, 8, 0, global.map) != GIF_OK) {
        fail(GifErrorString(gif_->Error));
        return false;
    }
    if (loop_ >= 0 && !put_loop()) return false;
    last_ = picture;
    global_palette_ = picture.palette;
    return true;
}

bool GifWriter::put_loop() {
    // The application extension browsers read the repeat count from; 0
    // repeats for ever, and a file without it plays once.
    static const char application[] = "NETSCAPE2.0";
    const std::array<GifByteType, 3> repeats{1, GifByteType(loop_ & 0xFF), GifByteType((loop_ >> 8) & 0xFF)};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, application) != GIF_OK ||
        EGifPutExtensionBlock(gif_, int(repeats.size()), repeats.data()) != GIF_OK ||
        EGifPutExtensionTrailer(gif_) != GIF_OK) {
        fail(GifErrorString(gif_->Error));
        return false;
    }
    return true;
}

bool GifWriter::add(const pc::Picture& picture, uint64_t delay_cs) {
    if (!error_.empty() || delay_cs == 0) return error_.empty();
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        fail("a picture without pixels");
        return false;
    }
    bool first = !gif_;
    if (first && !start(picture)) return false;
    if (picture.width != last_.width || picture.height != last_.height) {
        fail("the picture changed size during the recording");
        return false;
    }
    // Delays beyond the format's 16 bits continue in repeats of the picture.
    bool ok = put_frame(picture, uint16_t(std::min<uint64_t>(delay_cs, longest_delay)));
    for (delay_cs -= std::min<uint64_t>(delay_cs, longest_delay); ok && delay_cs > 0;) {
        uint64_t part = std::min<uint64_t>(delay_cs, longest_delay);
        ok = put_frame(picture, uint16_t(part));
        delay_cs -= part;
    }
    return ok;
}

bool GifWriter::put_frame(const pc::Picture& picture, uint16_t delay_cs) {
    // The first frame is the whole screen in the global colours; each one
    // after it only what changed colour (gif_frame_plan.h).
    std::optional<GifFrameDiff> diff;
    GifFramePlan plan{0, 0, picture.width, picture.height, -1, false};
    if (frames_ > 0) {
        diff.emplace(last_, picture, global_palette_);
        plan = diff->plan();
    }
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay_cs,
                                 plan.transparent < 0 ? NO_TRANSPARENT_COLOR : plan.transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK) {
        fail(GifErrorString(gif_->Error));
        return false;
    }
    std::optional<ColourMap> local;
    if (plan.own_colours) local.emplace(picture.palette);
    // giflib keeps its copy of the last frame's own colours until the next
    // frame brings its own; a frame without them would leave that copy
    // behind unfreed (792 bytes a time), so it is let go here.
    if (!local && gif_->Image.ColorMap) {
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
    }
    if (EGifPutImageDesc(gif_, plan.left, plan.top, plan.width, plan.height, false, local ? local->map : nullptr) !=
        GIF_OK) {
        fail(GifErrorString(gif_->Error));
        return false;
    }
    row_.resize(size_t(plan.width));
    for (int y = plan.top; y < plan.top + plan.height; ++y) {
        if (diff) {
            diff->row(y, row_.data());
        } else {
            const uint8_t* src = &picture.pixels[size_t(y) * size_t(picture.width)];
            std::copy(src, src + plan.width, row_.begin());
        }
        if (EGifPutLine(gif_, row_.data(), plan.width) != GIF_OK) {
            fail(GifErrorString(gif_->Error));
            return false;
        }
    }
    last_ = picture;
    ++frames_;
    return true;
}

bool GifWriter::finish(std::string& error) {
    if (error_.empty() && !gif_) fail("no frame was recorded");
    if (gif_) {
        int err = 0;
        if (EGifCloseFile(gif_, &err) != GIF_OK) fail(GifErrorString(err));
        gif_ = nullptr;
        if (error_.empty()) hand_on();
    }
    if (!error_.empty()) {
        error = error_;
        file_.discard();
        return false;
    }
    return file_.commit(error);
}

void GifWriter::discard() {
    fail("discarded");  // a later add() must not make the file again
    if (gif_) EGifCloseFile(gif_, nullptr);
    gif_ = nullptr;
    file_.discard();
}

}  // namespace host
#endif

#if !FLICPLAY_HAVE_GIF
// Built without giflib: a recording is refused when it is written.
#include "host/formats/gif_writer.h"

namespace host {
GifWriter::GifWriter(std::filesystem::path path, int loop)
    : GifWriter(OutputTarget{"", path.string(), OutputTarget::Kind::file, "GIF"}, loop) {}
GifWriter::GifWriter(OutputTarget target, int loop) : file_(std::move(target)), loop_(loop) {}
GifWriter::~GifWriter() = default;
bool GifWriter::add(const pc::Picture&, uint64_t) { return false; }
bool GifWriter::finish(std::string& error) {
    error = "this flicplay was built without GIF support";
    file_.discard();
    return false;
}
void GifWriter::discard() { file_.discard(); }
}  // namespace host
#endif
