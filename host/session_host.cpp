/*
 * Feeds keys into the emulated machine and hands its pictures to the outputs at the moments the
 * program calls a service or waits. Keys gathered through key_typed stay in typed_ until
 * take_input pushes them into the machine's keyboard, ahead of the scheduled ones. A keyboard
 * check counts as a frame end, so it also renders picture_ and passes it round.
 */
#include "host/session_host.h"

#include "pc/keyboard.h"

namespace host {

SessionHost::SessionHost(const Options& options, Display* display, PictureOutputs* outputs,
                         InterruptRequests* interrupts)
    : display_(display), outputs_(outputs), interrupts_(interrupts), keys_(options.keys) {}

void SessionHost::key_typed(uint16_t bios_key) { typed_.push_back(bios_key); }

void SessionHost::quit_requested() { ++quit_requests_; }

void SessionHost::take_input(pc::Machine& m) {
    if (interrupts_) quit_requests_ += interrupts_->take_new();
    // The first request asks the program to stop as the user would, with
    // Esc; a program that does not listen is stopped the second time.
    if (quit_requests_ >= 2) throw RunAborted{};
    if (quit_requests_ == 1 && !esc_for_quit_typed_) {
        // take_input runs again while the count stays at 1; the flag keeps that one request from
        // typing Esc each time.
        esc_for_quit_typed_ = true;
        typed_.push_back(pc::keys::esc);
    }
    for (uint16_t key : typed_) m.keyboard.push(key);
    typed_.clear();
    keys_.on_time(m);
}

void SessionHost::before_service(pc::Machine& m, pc::Service service) {
    // Observed first, because the keyboard check below reads hint_.frame_ends().
    hint_.observe(service);
    if (service == pc::Service::keyboard_check) {
        if (display_) display_->pump_input(*this);
        take_input(m);
        keys_.on_poll(m, hint_.frame_ends());
        frame_end(m);
    } else {
        take_input(m);
    }
    if (recorder && service == pc::Service::dos_close) recorder->playback_end(pc::pc_time_pit(m));
    if (service == pc::Service::dos_terminate) {
        exit_seen_ = true;
        if (outputs_ && outputs_->wants_exit()) {
            pc::render_picture(m, picture_);
            outputs_->exit(picture_);
        }
    }
}

void SessionHost::frame_end(pc::Machine& m) {
    bool outputs = outputs_ && outputs_->wants_frames();
    if (outputs || display_ || recorder || !frame_observers.empty()) pc::render_picture(m, picture_);
    if (outputs) outputs_->frame_end(picture_);
    if (recorder) recorder->frame_end(picture_, pc::pc_time_pit(m));
    for (FrameObserver* observer : frame_observers) observer->frame_end(picture_);
    if (display_) display_->show(picture_);
    if (on_frame_end) on_frame_end(hint_.frame_ends());
}

void SessionHost::wait_until(pc::Machine& m, uint64_t pit_time) {
    // A key due before the deadline is typed at its time, not at the end
    // of the wait.
    while (true) {
        take_input(m);
        auto next_key = keys_.next_time();
        // With a deadline of 5000 and a key at 3000, the first pass waits to 3000, the next types
        // the key and waits to 5000.
        uint64_t until = next_key && *next_key < pit_time ? *next_key : pit_time;
        if (display_) display_->wait_until(m, until, *this);
        else pc::host_sleep_until(m, until);
        if (until == pit_time) break;
    }
    // Picks up keys that arrived during the last wait or fall due exactly at pit_time, as the
    // break skips the loop's own call.
    take_input(m);
}

void SessionHost::time_advanced(pc::Machine& m) { take_input(m); }

}  // namespace host
