// What the page's script calls: hand over a file, play it, type keys, ask
// for the file's summary, the frame hashes and pictures. One run at a time:
// a run sleeps between its moments (Asyncify), and while it sleeps the page
// may call everything here except page_play, which must wait for the run
// in progress (page_abandon ends it soon).
#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/info/flic_survey.h"
#include "host/info/info_text.h"
#include "pc/machine.h"
#include "pc/picture.h"
#include "web/browser_display.h"
#include "web/browser_time.h"
#include "web/dom_keys.h"
#include "web/page_session.h"

namespace {

// The status of a run the host could not complete, as the desktop gives it.
constexpr int status_internal = 70;
constexpr int status_busy = -1;

web::BrowserTime page_time;
web::BrowserDisplay page_display(page_time);
std::vector<uint8_t> animation;             // the file the page handed over last, until it plays
std::unique_ptr<web::PageSession> session;  // the last run's, kept for its outputs
std::unique_ptr<web::PageStopRequests> stops;
web::PageRunResult result;
bool running = false;
std::string text;  // the last text handed to the page
char key_name[32];
pc::Picture picture;  // the last picture handed to the page
std::vector<uint8_t> palette_rgb;

const char* hand_over(std::string value) {
    text = std::move(value);
    return text.c_str();
}

int hand_over(const pc::Picture& from) {
    picture = from;
    palette_rgb.resize(256 * 3);
    for (size_t i = 0; i < 256; ++i) {
        palette_rgb[3 * i] = picture.palette[i].r;
        palette_rgb[3 * i + 1] = picture.palette[i].g;
        palette_rgb[3 * i + 2] = picture.palette[i].b;
    }
    return 1;
}

}  // namespace

extern "C" {

// Room for a file of `size` bytes, which the page copies in.
EMSCRIPTEN_KEEPALIVE uint8_t* page_animation_buffer(int size) {
    animation.assign(size_t(size), 0);
    return animation.data();
}

// --info's text for the file handed over, under the name `name`.
EMSCRIPTEN_KEEPALIVE const char* page_info(const char* name) {
    return hand_over(host::info_text(host::inspect_flic(animation), name, host::InfoListing::summary));
}

// Plays the file handed over; the program's exit status once the run ended
// (-1 when a run is still going on). Called asynchronously: the promise is
// kept while the run sleeps. `count`: the program's COUNT, "" for none.
EMSCRIPTEN_KEEPALIVE int page_play(const char* name, const char* count, int virtual_clock, double speed, int overlay,
                                   int snapshot_frame) {
    if (running) return status_busy;
    running = true;
    web::PageRunRequest request;
    request.animation = std::move(animation);  // a large file is held once
    request.file_name = name;
    request.count = count;
    request.clock = virtual_clock ? pc::ClockKind::virtual_time : pc::ClockKind::real;
    request.speed = speed;
    request.overlay = overlay != 0;
    request.snapshot_frame = snapshot_frame > 0 ? uint32_t(snapshot_frame) : 0;
    session = std::make_unique<web::PageSession>(std::move(request));
    stops = std::make_unique<web::PageStopRequests>();
    page_display.clear_keys();
    result = {};
    try {
        result = session->run(&page_display, &page_time, stops.get());
    } catch (const std::exception& e) {
        result.status = status_internal;
        result.hint = std::string("internal error: ") + e.what();
    }
    // The session that decorated the display's pictures is gone.
    page_display.set_decoration({});
    // The screen as the program left it.
    if (pc::current_machine) {
        pc::Picture final_picture;
        pc::render_picture(*pc::current_machine, final_picture);
        page_display.present(final_picture);
    }
    running = false;
    return result.status;
}

EMSCRIPTEN_KEEPALIVE int page_running() { return running ? 1 : 0; }

// Ends the run in progress at its next step, without its outputs.
EMSCRIPTEN_KEEPALIVE void page_abandon() {
    if (stops) stops->abandon();
}

// Where the page writes a key's DOM name (KeyboardEvent.key, UTF-8) for
// page_key.
EMSCRIPTEN_KEEPALIVE char* page_key_name() { return key_name; }

// The key named in page_key_name() was pressed: 1 when it types something
// on the PC's keyboard or steers the run (the page then keeps it from the
// browser), 0 when the PC has no such key.
EMSCRIPTEN_KEEPALIVE int page_key(int length, int shift, int ctrl) {
    if (length < 0 || size_t(length) > sizeof key_name) return 0;
    const auto word = web::bios_key_for_dom(std::string_view(key_name, size_t(length)), {shift != 0, ctrl != 0});
    if (!word) return 0;
    if (running) page_display.type(*word);
    return 1;
}

// The run controls now: bit 0 paused, bit 1 overlay shown; the speed apart.
EMSCRIPTEN_KEEPALIVE int page_controls() {
    const host::ControlState* c = session ? session->controls() : nullptr;
    return c ? (c->paused ? 1 : 0) | (c->overlay ? 2 : 0) : 0;
}
EMSCRIPTEN_KEEPALIVE double page_speed() {
    const host::ControlState* c = session ? session->controls() : nullptr;
    return c ? c->speed : 1;
}

// The frame hash list of the last run (so far, while it runs).
EMSCRIPTEN_KEEPALIVE const char* page_hash_list() { return hand_over(session ? session->hash_list() : ""); }

// How the last run ended.
EMSCRIPTEN_KEEPALIVE int page_result_aborted() { return result.aborted ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int page_result_frame_ends() { return int(result.frame_ends); }
EMSCRIPTEN_KEEPALIVE const char* page_result_hint() { return hand_over(result.hint); }

// Pictures, read through page_picture_*: the one at the frame end the run
// was asked to keep (0 when it has not come), and the screen as it is now.
EMSCRIPTEN_KEEPALIVE int page_take_snapshot() {
    const pc::Picture* kept = session ? session->snapshot() : nullptr;
    return kept ? hand_over(*kept) : 0;
}
EMSCRIPTEN_KEEPALIVE int page_take_screen() {
    if (!pc::current_machine) return 0;
    pc::Picture now;
    pc::render_picture(*pc::current_machine, now);
    return hand_over(now);
}
EMSCRIPTEN_KEEPALIVE int page_picture_width() { return picture.width; }
EMSCRIPTEN_KEEPALIVE int page_picture_height() { return picture.height; }
EMSCRIPTEN_KEEPALIVE const uint8_t* page_picture_pixels() { return picture.pixels.data(); }
// 256 entries of R, G, B.
EMSCRIPTEN_KEEPALIVE const uint8_t* page_picture_palette() { return palette_rgb.data(); }

}  // extern "C"
