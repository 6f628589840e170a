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

// The frames of at most this many pixels are encoded on the caller's
// thread when they can be: giflib takes some 15 ns a pixel, and a
// handover to a worker (two wake-ups) as long as a few thousand.
constexpr int64_t small_frame_pixels = 4096;

// giflib hands on a few bytes at a time; they go out in pieces of this.
constexpr size_t piece_bytes = size_t(64) << 10;

// A frame's blocks (its control extension, image descriptor, own colours
// and image data) encoded alone. giflib encodes images only within a
// file, so a file of its own is begun in memory, under the same screen
// and global colours; the bytes after its screen descriptor are the ones
// a single writer of the whole file puts there, since nothing in an
// image's encoding depends on the images before it.
struct FrameBytes {
    std::string bytes;
    bool closing = false;  // the trailer giflib writes at the close is not the frame's
};

int take_frame_bytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<FrameBytes*>(gif->UserData);
    if (!out->closing) out->bytes.append(reinterpret_cast<const char*>(bytes), size_t(count));
    return count;
}

bool encode_frame(const GifFrameDiff* diff, const pc::Picture& after, const std::array<pc::Rgb, 256>& global,
                  uint16_t delay_cs, std::string& bytes, std::string& error) {
    FrameBytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, take_frame_bytes, &err);
    if (!gif) {
        error = GifErrorString(err);
        return false;
    }
    const auto close = [&] {
        out.closing = true;
        EGifCloseFile(gif, nullptr);
    };
    const auto giflib_failed = [&] {
        error = GifErrorString(gif->Error);
        close();
        return false;
    };
    EGifSetGifVersion(gif, true);
    {
        ColourMap screen(global);
        if (EGifPutScreenDesc(gif, after.width, after.height, 8, 0, screen.map) != GIF_OK) return giflib_failed();
    }
    const size_t start = out.bytes.size();
    // The first frame is the whole screen in the global colours; each one
    // after it only what changed colour (gif_frame_plan.h).
    const GifFramePlan plan = diff ? diff->plan() : GifFramePlan{0, 0, after.width, after.height, -1, false};
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay_cs,
                                 plan.transparent < 0 ? NO_TRANSPARENT_COLOR : plan.transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK) return giflib_failed();
    std::optional<ColourMap> local;
    if (plan.own_colours) local.emplace(after.palette);
    if (EGifPutImageDesc(gif, plan.left, plan.top, plan.width, plan.height, false, local ? local->map : nullptr) !=
        GIF_OK) {
        return giflib_failed();
    }
    std::vector<uint8_t> row(size_t(plan.width));
    for (int y = plan.top; y < plan.top + plan.height; ++y) {
        if (diff) {
            diff->row(y, row.data());
        } else {
            const uint8_t* src = &after.pixels[size_t(y) * size_t(after.width)];
            std::copy(src, src + plan.width, row.begin());
        }
        if (EGifPutLine(gif, row.data(), plan.width) != GIF_OK) return giflib_failed();
    }
    bytes.assign(out.bytes, start);
    close();
    return true;
}

}  // namespace

int GifWriter::take_bytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* writer = static_cast<GifWriter*>(gif->UserData);
    if (writer->failed()) return count;  // given up: nothing more goes out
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

GifWriter::GifWriter(std::filesystem::path path, int loop, unsigned workers)
    : GifWriter(OutputTarget{"", path.string(), OutputTarget::Kind::file, "GIF"}, loop, workers) {}

// At most two pictures in hand per worker, and one more: the frames queued
// hold their pictures, so the memory stays a few pictures' worth.
GifWriter::GifWriter(OutputTarget target, int loop, unsigned workers)
    : file_(std::move(target)), loop_(loop), workers_(workers, size_t(2) * workers + 1) {}

GifWriter::~GifWriter() {
    fail("discarded");  // giflib's last bytes go nowhere
    workers_.abandon();
    if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifWriter::fail(const std::string& what) {
    std::lock_guard lock(error_mutex_);
    if (error_.empty()) error_ = what;
}

bool GifWriter::failed() const {
    std::lock_guard lock(error_mutex_);
    return !error_.empty();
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
    if (failed() || delay_cs == 0) return !failed();
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        fail("a picture without pixels");
        return false;
    }
    if (!gif_ && !start(picture)) return false;
    if (last_ && (picture.width != last_->width || picture.height != last_->height)) {
        fail("the picture changed size during the recording");
        return false;
    }
    auto shown = std::make_shared<const pc::Picture>(picture);
    // Delays beyond the format's 16 bits continue in repeats of the picture.
    queue_frame(last_, shown, uint16_t(std::min<uint64_t>(delay_cs, longest_delay)));
    for (delay_cs -= std::min<uint64_t>(delay_cs, longest_delay); delay_cs > 0;) {
        const uint64_t part = std::min<uint64_t>(delay_cs, longest_delay);
        queue_frame(shown, shown, uint16_t(part));
        delay_cs -= part;
    }
    last_ = std::move(shown);
    return !failed();
}

void GifWriter::queue_frame(Shared before, Shared after, uint16_t delay_cs) {
    auto frame = std::make_shared<Frame>();
    frame->before = std::move(before);
    frame->after = std::move(after);
    frame->delay_cs = delay_cs;
    if (frame->before) frame->diff.emplace(*frame->before, *frame->after, global_palette_);
    ++frames_;
    // A frame of a few pixels costs less than its handover to a worker:
    // done here, when no frame before it is still in hand.
    const bool small =
        frame->diff && int64_t(frame->diff->plan().width) * frame->diff->plan().height <= small_frame_pixels;
    if (small && workers_.nothing_in_hand()) {
        encode(*frame);
        put(*frame);
        return;
    }
    workers_.push([this, frame] { encode(*frame); }, [this, frame] { put(*frame); });
}

void GifWriter::encode(Frame& frame) const {
    encode_frame(frame.diff ? &*frame.diff : nullptr, *frame.after, global_palette_, frame.delay_cs, frame.bytes,
                 frame.error);
    // The pictures' memory back before the wait for the turn.
    frame.diff.reset();
    frame.before.reset();
    frame.after.reset();
}

void GifWriter::put(Frame& frame) {
    if (failed()) return;
    if (!frame.error.empty()) {
        fail(frame.error);
        return;
    }
    pending_ += frame.bytes;
    if (pending_.size() >= piece_bytes) hand_on();
}

bool GifWriter::finish(std::string& error) {
    workers_.drain();
    if (!failed() && !gif_) fail("no frame was recorded");
    if (gif_) {
        int err = 0;
        if (EGifCloseFile(gif_, &err) != GIF_OK) fail(GifErrorString(err));
        gif_ = nullptr;
        if (!failed()) hand_on();
    }
    if (failed()) {
        std::lock_guard lock(error_mutex_);
        error = error_;
        file_.discard();
        return false;
    }
    return file_.commit(error);
}

void GifWriter::discard() {
    fail("discarded");  // a later add() must not make the file again
    workers_.abandon();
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
GifWriter::GifWriter(std::filesystem::path path, int loop, unsigned workers)
    : GifWriter(OutputTarget{"", path.string(), OutputTarget::Kind::file, "GIF"}, loop, workers) {}
GifWriter::GifWriter(OutputTarget target, int loop, unsigned) : file_(std::move(target)), loop_(loop), workers_(0, 1) {}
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
