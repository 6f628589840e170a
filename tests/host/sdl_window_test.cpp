// The window front end: the picture's size and place in the window, the
// picture drawn as integer blocks (compared pixel by pixel on SDL's
// software renderer), keys from the window as BIOS words, and waiting
// without spinning. Skipped where SDL cannot start.
#include <gtest/gtest.h>

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/platform/posix_platform.h"
#include "host/window/sdl_geometry.h"
#include "host/window/sdl_picture_view.h"
#include "host/window/sdl_window.h"
#include "pc/host_link.h"
#include "pc/machine.h"
#include "pc/picture.h"
#include "support/input_recorder.h"

namespace {

using host::Placement;
using host::Rect;
using host::Size;

// ---------------------------------------------------------------- geometry

struct ScaleCase {
    const char* name;
    Size picture;
    bool crt_aspect;
    Size area;
    int scale;
    Size shown;
};

class WindowScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScaleTest, LargestThatFits) {
    const ScaleCase& c = GetParam();
    int scale = host::largest_scale(c.picture, c.crt_aspect, c.area);
    EXPECT_EQ(scale, c.scale);
    EXPECT_EQ(host::shown_size(c.picture, scale, c.crt_aspect), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Areas, WindowScaleTest,
                         testing::Values(
                             // 320x200 on a 4:3 screen: each pixel 1.2 times as tall as wide.
                             ScaleCase{"crt_1280x1024", {320, 200}, true, {1280, 1024}, 4, {1280, 960}},
                             ScaleCase{"crt_height_bound", {320, 200}, true, {1920, 1040}, 4, {1280, 960}},
                             ScaleCase{"square_height_bound", {320, 200}, false, {1920, 1040}, 5, {1600, 1000}},
                             ScaleCase{"text_mode_crt", {720, 400}, true, {1920, 1080}, 2, {1440, 1080}},
                             ScaleCase{"never_below_one", {320, 200}, true, {100, 100}, 1, {320, 240}}),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    Size picture;
    bool crt_aspect;
    Size output;
    Placement expected;
};

class WindowPlacementTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlacementTest, LargestOfTheShapeCentred) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(host::place_picture(c.picture, c.crt_aspect, c.output), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WindowPlacementTest,
    testing::Values(PlaceCase{"crt_exact", {320, 200}, true, {640, 480}, {{0, 0, 640, 480}, 2}},
                    PlaceCase{"square_pillarbox", {320, 200}, false, {700, 400}, {{30, 0, 640, 400}, 2}},
                    PlaceCase{"crt_full_hd", {320, 200}, true, {1920, 1080}, {{240, 0, 1440, 1080}, 4}},
                    PlaceCase{"crt_letterbox", {320, 200}, true, {800, 900}, {{0, 150, 800, 600}, 2}},
                    PlaceCase{"smaller_than_the_picture", {320, 200}, true, {200, 150}, {{0, 0, 200, 150}, 1}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- drawing

// Distinct colours for neighbouring pixels: index (x * 3 + y * 5) mod 256.
pc::Picture pattern_picture(int w, int h) {
    pc::Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) p.pixels.push_back(uint8_t(x * 3 + y * 5));
    }
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = {uint8_t(i), uint8_t(i ^ 0x55), uint8_t(255 - i)};
    return p;
}

uint32_t argb(const pc::Rgb& c) { return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// The surface as ARGB words, row by row.
std::vector<uint32_t> read_output(SDL_Surface* surface) {
    std::vector<uint32_t> pixels(size_t(surface->w) * size_t(surface->h));
    EXPECT_EQ(SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                                SDL_PIXELFORMAT_ARGB8888, pixels.data(), surface->w * 4),
              0)
        << SDL_GetError();
    for (uint32_t& p : pixels) p |= 0xFF000000u;  // an XRGB surface leaves the top byte open
    return pixels;
}

// What the output must hold: the picture's pixel (x / block, y / block)
// inside `target`, black around it. Rows are looked up through `row_of`.
template <typename RowOf>
std::vector<uint32_t> expected_output(const pc::Picture& p, Size output, Rect target, int block, RowOf row_of) {
    std::vector<uint32_t> pixels(size_t(output.width) * size_t(output.height), 0xFF000000u);
    for (int y = target.y; y < target.y + target.height; ++y) {
        for (int x = target.x; x < target.x + target.width; ++x) {
            int px = (x - target.x) / block;
            int py = row_of(y - target.y);
            pixels[size_t(y) * size_t(output.width) + size_t(x)] = argb(p.palette[p.pixels[size_t(py * p.width + px)]]);
        }
    }
    return pixels;
}

// A surface of the window's usual format (or another), every pixel
// readable; the view draws into it as into the window's.
struct SoftwareOutput : testing::Test {
    SDL_Surface* surface = nullptr;
    Size size;

    void open(Size output, uint32_t format = SDL_PIXELFORMAT_RGB888) {
        size = output;
        surface = SDL_CreateRGBSurfaceWithFormat(0, output.width, output.height, 32, format);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (surface) SDL_FreeSurface(surface);
    }
    bool draw(host::SdlPictureView& view, const pc::Picture& picture, bool crt_aspect, SDL_Rect& changed) {
        return view.draw(surface, picture, crt_aspect, changed);
    }
};

struct DrawCase {
    const char* name;
    Size output;
    bool crt_aspect;
    uint32_t format = SDL_PIXELFORMAT_RGB888;
};

class PictureViewTest : public SoftwareOutput, public testing::WithParamInterface<DrawCase> {};

TEST_P(PictureViewTest, IntegerBlocksOfThePicture) {
    const DrawCase& c = GetParam();
    open(c.output, c.format);
    pc::Picture picture = pattern_picture(32, 20);
    host::SdlPictureView view;
    SDL_Rect changed;
    ASSERT_TRUE(draw(view, picture, c.crt_aspect, changed)) << SDL_GetError();
    EXPECT_EQ(changed.w * changed.h, c.output.width * c.output.height) << "a first draw is of the whole surface";

    Placement place = host::place_picture({32, 20}, c.crt_aspect, c.output);
    EXPECT_EQ(read_output(surface),
              expected_output(picture, c.output, place.target, place.block, [&](int y) { return y / place.block; }));
}

INSTANTIATE_TEST_SUITE_P(Outputs, PictureViewTest,
                         testing::Values(DrawCase{"square_scale_2", {64, 40}, false},
                                         DrawCase{"square_scale_3_pillarbox", {110, 60}, false},
                                         DrawCase{"square_scale_1", {32, 20}, false},
                                         DrawCase{"other_byte_order", {64, 40}, false, SDL_PIXELFORMAT_BGR888}),
                         [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

// The 4:3 stretch scales rows only: columns stay exact blocks, and every
// output row shows one picture row where the picture has bands of rows.
TEST_F(SoftwareOutput, CrtStretchKeepsColumnsAndRowBands) {
    open({128, 96});
    pc::Picture picture;  // 64 x 40 in bands of 10 rows; each column its own colour
    picture.width = 64;
    picture.height = 40;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 64; ++x) picture.pixels.push_back(uint8_t(x + 64 * (y / 10)));
    }
    for (int i = 0; i < 256; ++i) picture.palette[size_t(i)] = {uint8_t(i), uint8_t(i * 5), uint8_t(i * 11)};
    host::SdlPictureView view;
    SDL_Rect changed;
    ASSERT_TRUE(draw(view, picture, true, changed));

    std::vector<uint32_t> out = read_output(surface);
    // 24 output rows a band: away from a band's edges (a filtered row may
    // blend two bands) each row is exactly its band.
    for (int band = 0; band < 4; ++band) {
        int first = band * 24 + 2, last = band * 24 + 21;
        for (int y = first; y <= last; ++y) {
            for (int x = 0; x < 128; ++x) {
                uint32_t want = argb(picture.palette[size_t(x / 2 + 64 * band)]);
                ASSERT_EQ(out[size_t(y * 128 + x)], want) << "x " << x << " y " << y;
            }
        }
    }
}

// A draw after a change redraws only the rows that show changed picture
// rows, and leaves the surface as a draw from nothing would.
TEST_F(SoftwareOutput, RedrawsOnlyWhatChanged) {
    // 32x20 at 4:3 into 100x80: blocks of 3, rows stretched from 60 to 75,
    // 3.75 target rows a picture row.
    struct Change {
        const char* name;
        int first_row, end_row;  // picture rows changed
        bool palette;            // a palette entry changed
        int min_rows, max_rows;  // target rows redrawn
    };
    for (Change c : {Change{"one_row", 7, 8, false, 3, 6}, Change{"first_and_last_rows", 0, 20, false, 75, 75},
                     Change{"nothing", 0, 0, false, 0, 0}, Change{"palette", 0, 0, true, 75, 75}}) {
        SCOPED_TRACE(c.name);
        pc::Picture before = pattern_picture(32, 20), after = before;
        for (int y = c.first_row; y < c.end_row; ++y) {
            for (int x = 0; x < 32; ++x) after.pixels[size_t(y * 32 + x)] ^= 0x80;
        }
        if (c.palette) after.palette[10] = {1, 2, 3};
        open({100, 80});
        host::SdlPictureView view;
        SDL_Rect changed;
        ASSERT_TRUE(draw(view, before, true, changed));
        ASSERT_TRUE(draw(view, after, true, changed));
        EXPECT_GE(changed.h, c.min_rows);
        EXPECT_LE(changed.h, c.max_rows);
        std::vector<uint32_t> redrawn = read_output(surface);
        SDL_FreeSurface(surface);

        open({100, 80});
        host::SdlPictureView fresh;
        ASSERT_TRUE(draw(fresh, after, true, changed));
        EXPECT_EQ(redrawn, read_output(surface)) << "the surface shows what a draw from nothing shows";
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
}

// ---------------------------------------------------------------- the window

// An SDL window on the offscreen driver with the software renderer.
struct OffscreenWindow : testing::Test {
    std::unique_ptr<host::SdlWindow> window;
    host::Options options;

    void open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        std::string problem;
        window = host::SdlWindow::open(options, problem);
    }
};

TEST_F(OffscreenWindow, SizedByScaleAndAspect) {
    struct Case {
        int scale;
        bool square;
        Size size;
    };
    for (Case c : {Case{2, false, {640, 480}}, Case{2, true, {640, 400}}, Case{3, true, {960, 600}}}) {
        options.scale = c.scale;
        options.square_pixels = c.square;
        open();
        if (!window) GTEST_SKIP() << "SDL cannot open a window: " << SDL_GetError();
        window->show(pattern_picture(320, 200));
        EXPECT_EQ(window->size(), c.size) << "scale " << c.scale << (c.square ? " square" : " crt");
        window.reset();
    }
}

TEST_F(OffscreenWindow, ShowsThePictureScaled) {
    options.scale = 2;
    options.square_pixels = true;
    open();
    if (!window) GTEST_SKIP() << "SDL cannot open a window: " << SDL_GetError();
    pc::Picture picture = pattern_picture(320, 200);
    window->show(picture);
    Size output{window->surface()->w, window->surface()->h};
    ASSERT_EQ(output, (Size{640, 400}));
    EXPECT_EQ(read_output(window->surface()),
              expected_output(picture, output, {0, 0, 640, 400}, 2, [](int y) { return y / 2; }));
}

SDL_Event key_event(SDL_Keycode sym, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    return e;
}

struct WindowKeyCase {
    const char* name;
    SDL_Keycode sym;
    uint16_t mod;
    std::vector<uint16_t> keys;
    int quit_requests = 0;
};

class WindowKeyTest : public OffscreenWindow, public testing::WithParamInterface<WindowKeyCase> {};

TEST_P(WindowKeyTest, TypesTheBiosWord) {
    const WindowKeyCase& c = GetParam();
    open();
    if (!window) GTEST_SKIP() << "SDL cannot open a window: " << SDL_GetError();
    fixture::InputRecorder sink;
    window->pump_input(sink);  // whatever the window itself queued on opening
    sink = {};
    SDL_Event e = key_event(c.sym, c.mod);
    SDL_PushEvent(&e);
    window->pump_input(sink);
    EXPECT_EQ(sink.keys, c.keys);
    EXPECT_EQ(sink.quit_requests, c.quit_requests);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKeyTest,
                         testing::Values(WindowKeyCase{"letter", SDLK_a, KMOD_NONE, {0x1E61}},
                                         WindowKeyCase{"capital_with_shift", SDLK_a, KMOD_LSHIFT, {0x1E41}},
                                         WindowKeyCase{"capital_with_caps_lock", SDLK_q, KMOD_CAPS, {0x1051}},
                                         WindowKeyCase{"digit", SDLK_7, KMOD_NONE, {0x0837}},
                                         WindowKeyCase{"shifted_digit", SDLK_7, KMOD_RSHIFT, {0x0826}},
                                         WindowKeyCase{"escape", SDLK_ESCAPE, KMOD_NONE, {0x011B}},
                                         WindowKeyCase{"enter", SDLK_RETURN, KMOD_NONE, {0x1C0D}},
                                         WindowKeyCase{"space", SDLK_SPACE, KMOD_NONE, {0x3920}},
                                         WindowKeyCase{"tab", SDLK_TAB, KMOD_NONE, {0x0F09}},
                                         WindowKeyCase{"backspace", SDLK_BACKSPACE, KMOD_NONE, {0x0E08}},
                                         WindowKeyCase{"up", SDLK_UP, KMOD_NONE, {0x4800}},
                                         WindowKeyCase{"left", SDLK_LEFT, KMOD_NONE, {0x4B00}},
                                         WindowKeyCase{"f1", SDLK_F1, KMOD_NONE, {0x3B00}},
                                         WindowKeyCase{"f10", SDLK_F10, KMOD_NONE, {0x4400}},
                                         WindowKeyCase{"f12", SDLK_F12, KMOD_NONE, {0x8600}},
                                         WindowKeyCase{"f11_is_full_screen", SDLK_F11, KMOD_NONE, {}},
                                         WindowKeyCase{"alt_enter_is_full_screen", SDLK_RETURN, KMOD_LALT, {}},
                                         WindowKeyCase{"f_is_full_screen", SDLK_f, KMOD_NONE, {}},
                                         WindowKeyCase{"shift_f_is_full_screen", SDLK_f, KMOD_LSHIFT, {}},
                                         WindowKeyCase{"ctrl_f_is_the_programs", SDLK_f, KMOD_LCTRL, {0x2106}},
                                         WindowKeyCase{"shift_alone", SDLK_LSHIFT, KMOD_LSHIFT, {}},
                                         WindowKeyCase{"ctrl_c_is_a_quit_request", SDLK_c, KMOD_LCTRL, {}, 1}),
                         [](const testing::TestParamInfo<WindowKeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OffscreenWindow, ClosingIsAQuitRequest) {
    open();
    if (!window) GTEST_SKIP() << "SDL cannot open a window: " << SDL_GetError();
    fixture::InputRecorder sink;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    window->pump_input(sink);
    EXPECT_EQ(sink.quit_requests, 1);
    EXPECT_TRUE(sink.keys.empty());
}

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

uint64_t median(std::vector<uint64_t> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// While the program busy-waits the window presents at the refresh rate and
// sleeps in between: a wait costs the host a small part of one core, and it
// ends no later than its deadline, whatever the PC clock's speed. How late
// a wait wakes depends on the machine's load, so it is compared with a
// plain sleep to a deadline of the same kind, five of each taken in turn.
TEST_F(OffscreenWindow, WaitingSleeps) {
    options.scale = 1;
    open();
    if (!window) GTEST_SKIP() << "SDL cannot open a window: " << SDL_GetError();
    for (double rate : {1.0, 2.0, 0.5}) {
        SCOPED_TRACE("clock rate " + std::to_string(rate));
        pc::Config config;  // real clock on the host's own, the start-up text mode
        pc::install_machine(config, nullptr, nullptr, host::posix_platform());
        pc::Machine& m = pc::machine();
        pc::set_clock_rate(m, rate);
        fixture::InputRecorder sink;
        std::vector<uint64_t> window_late, sleep_late;
        auto late = [&](uint64_t deadline) {
            const uint64_t now = pc::pc_time_pit(m);
            return now > deadline ? now - deadline : 0;
        };
        double cpu = 0;
        for (int i = 0; i < 5; ++i) {
            uint64_t deadline = pc::pc_time_pit(m) + pc::pit_hz / 20;
            const double cpu_before = process_cpu_seconds();
            window->wait_until(m, deadline, sink);
            cpu += process_cpu_seconds() - cpu_before;
            // Left at most the last moments to the PC.
            EXPECT_GE(pc::pc_time_pit(m) + uint64_t(pc::pit_hz / 200 * rate), deadline);
            window_late.push_back(late(deadline));
            deadline = pc::pc_time_pit(m) + pc::pit_hz / 20;
            pc::host_sleep_until(m, deadline);
            sleep_late.push_back(late(deadline));
        }
        EXPECT_LE(median(window_late), median(sleep_late) + pc::pit_hz / 100);
        EXPECT_LT(cpu, 0.15);
        EXPECT_GT(window->size().width, 0);  // the picture was presented
    }
}

}  // namespace
