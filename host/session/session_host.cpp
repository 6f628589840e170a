#include "host/session/session_host.h"

#include <algorithm>

#include "host/session/run_overlay.h"
#include "host/session/unreachable_keys.h"
#include "pc/bios/keyboard.h"
#include "pc/clock/tick_clock.h"

namespace host {

SessionHost::SessionHost(const Options& options, Display* display, OutputList* outputs, StopRequests* interrupts)
    : display_(display),
      outputs_(outputs),
      interrupts_(interrupts),
      keys_(options.keys),
      watch_still_clock_(ends_only_by_key_on_virtual_time(options)) {
    controls_.speed = std::clamp(options.speed, min_speed, max_speed);
    controls_.overlay = options.overlay;
    if (display_) {
        display_->set_decoration([this](pc::Picture& picture) { decorate(picture); });
        display_->set_overlay_text([this] { return overlay_line(); });
    }
}

void SessionHost::name_the_run(const RunState& names) {
    run_state_.file = names.file;
    run_state_.file_frames = names.file_frames;
    describe_run();
}

void SessionHost::describe_run() {
    if (!display_) return;
    run_state_.batch_position = uint32_t(position_.index + 1);
    run_state_.batch_size = uint32_t(position_.count);
    run_state_.frame = hint_.frame_ends() - frame_ends_at_rewind_;
    run_state_.pass = rewinds_ + 1;
    run_state_.paused = controls_.paused;
    run_state_.speed = controls_.speed;
    display_->describe(run_state_);
}

void SessionHost::key_typed(uint16_t bios_key) {
    // Only what the user types is taken for a control; scheduled keys go to
    // the program whatever they are.
    if (auto c = control_for_key(bios_key)) {
        control(*c);
        return;
    }
    // Esc is the program's key to end the run; a held program could never
    // see it, so it goes on with the Esc in its buffer.
    if (bios_key == pc::keys::esc && (controls_.paused || controls_.step_pending)) {
        controls_.paused = controls_.step_pending = false;
        apply_clock_rate();
        describe_run();
    }
    typed_.push_back(bios_key);
}

void SessionHost::quit_requested() {
    ++quit_requests_;
    // A held program could not see the Esc that asks it to stop.
    if (controls_.paused || controls_.step_pending) {
        controls_.paused = controls_.step_pending = false;
        apply_clock_rate();
    }
}

void SessionHost::start_file(BatchPosition position) {
    frame_ends_before_file_ += hint_.frame_ends();
    hint_ = RunHint{};
    position_ = position;
    exit_seen_ = false;
    rewinds_ = 0;
    frame_ends_at_rewind_ = 0;
    esc_for_file_typed_ = false;
    file_moves_asked_ = false;
    file_moves_ = 0;
}

void SessionHost::control(Control c) {
    switch (c) {
    case Control::save_picture:
        // The PC's picture of the moment, as --snapshot takes it: no overlay.
        if (display_ && machine_) {
            pc::Picture shown;
            pc::render_picture(*machine_, shown);
            display_->save_picture(shown);
        }
        return;
    case Control::quit:
        quit_control_ = true;
        end_file_for_user();
        break;
    case Control::previous_file:
    case Control::next_file:
        file_moves_asked_ = true;
        file_moves_ += c == Control::next_file ? 1 : -1;
        end_file_for_user();
        break;
    default: break;
    }
    controls_.apply(c);
    apply_clock_rate();
    describe_run();
}

void SessionHost::end_file_for_user() {
    // The program's own way to end: Esc, read at its next look at the
    // keyboard. One is enough however often the user asks.
    if (esc_for_file_typed_) return;
    esc_for_file_typed_ = true;
    typed_.push_back(pc::keys::esc);
}

void SessionHost::apply_clock_rate() {
    if (machine_) pc::set_clock_rate(*machine_, controls_.clock_rate());
}

std::string SessionHost::overlay_line() const {
    if (!controls_.overlay || !machine_) return {};
    OverlayFacts facts;
    facts.frame_ends = hint_.frame_ends();
    facts.rewinds = rewinds_;
    facts.ticks = pc::pc_time_pit(*machine_) / pc::pit_per_tick;
    facts.speed = controls_.speed;
    facts.paused = controls_.paused;
    facts.file = position_.index;
    facts.files = position_.count;
    return overlay_text(facts);
}

void SessionHost::decorate(pc::Picture& picture) const {
    if (display_ && display_->overlay_as_text()) return;
    const std::string text = overlay_line();
    if (!text.empty()) draw_overlay(picture, text);
}

void SessionHost::hold(pc::Machine& m) {
    if (!display_) {  // no one could resume it
        controls_.paused = false;
        apply_clock_rate();
        return;
    }
    // The PC clock stands still; the window or terminal stays alive and
    // shows the picture of the moment (and the overlay as it changes).
    pc::render_picture(m, picture_);
    while (controls_.paused) {
        display_->pump_input(*this);
        take_input(m);
        if (quit_requests_ > 0) {  // Ctrl+C: the program must run to see its Esc
            controls_.paused = controls_.step_pending = false;
            apply_clock_rate();
            break;
        }
        shown_ = picture_;
        decorate(shown_);
        display_->show(shown_);
        if (controls_.paused) display_->rest(10'000'000);
    }
}

void SessionHost::take_input(pc::Machine& m) {
    if (interrupts_) {
        // Asked to end the host: nothing the program could still do counts.
        if (int signal = interrupts_->end_signal()) throw RunAborted{signal};
        quit_requests_ += interrupts_->take_new();
    }
    // The first request asks the program to stop as the user would, with
    // Esc; a program that does not listen is stopped the second time.
    if (quit_requests_ >= 2) throw RunAborted{};
    if (quit_requests_ == 1 && !esc_for_quit_typed_) {
        esc_for_quit_typed_ = true;
        typed_.push_back(pc::keys::esc);
    }
    for (uint16_t key : typed_) m.keyboard.push(key);
    typed_.clear();
    keys_.on_time(m);
}

void SessionHost::before_service(pc::Machine& m, pc::Service service) {
    machine_ = &m;
    if (!rate_set_) {  // --speed, from the program's first call on
        rate_set_ = true;
        apply_clock_rate();
    }
    hint_.observe(service);
    display_writes_.before_service(m, service);
    if (service == pc::Service::dos_seek) {
        ++rewinds_;
        frame_ends_at_rewind_ = hint_.frame_ends();
    }
    if (service == pc::Service::keyboard_check) {
        if (display_) display_->pump_input(*this);
        take_input(m);
        keys_.on_poll(m, batch_frame_ends());
        if (watch_still_clock_) watch_still_clock(m);
        frame_end(m);
    } else {
        take_input(m);
    }
    if (outputs_ && service == pc::Service::dos_close) outputs_->playback_end(pc::pc_time_pit(m));
    if (service == pc::Service::dos_terminate) {
        exit_seen_ = true;
        exit_pit_ = pc::pc_time_pit(m);
        if (outputs_ && outputs_->wants_exit_picture()) {
            pc::render_picture(m, picture_);
            outputs_->exit_picture(picture_);
        }
    }
    if (service == pc::Service::keyboard_check && controls_.step_pending) {
        controls_.frame_end();
        apply_clock_rate();
    }
    if (controls_.paused) hold(m);
    hear_of_tick_reads(m);
}

void SessionHost::hear_of_tick_reads(pc::Machine& m) {
    // In a frame wait under the virtual clock the session has only the keys
    // due at PC times to type (the display is pumped at frame ends) and the
    // signals to look at, which it does whenever the PC hands it control
    // (at least every quiet_tick_reads_in_a_row reads); so the wait's tick
    // reads need not be heard until the next key is due.
    pc::hear_of_tick_reads_from(m, keys_.next_time().value_or(UINT64_MAX));
}

void SessionHost::watch_still_clock(const pc::Machine& m) {
    // With frames that wait, PC time moves at every frame end; polls
    // without it moving come only from a run that never waits. Many of
    // them in a row tell that for certain, long before a user would wonder.
    constexpr uint32_t polls_without_time = 10000;
    const uint64_t now = pc::pc_time_pit(m);
    if (now != last_poll_pit_ || !keys_.next_time()) {
        last_poll_pit_ = now;
        still_polls_ = 0;
        return;
    }
    if (++still_polls_ < polls_without_time) return;
    throw RunCannotEnd{unreachable_keys_message(
        keys_timed_later(keys_.untyped()),
        "the program looked at the keyboard " + std::to_string(polls_without_time) + " times and never waited")};
}

void SessionHost::frame_end(pc::Machine& m) {
    const bool for_outputs = outputs_ && outputs_->wants_frame_pictures();
    bool same_picture = for_outputs && outputs_rendered_;
    if ((for_outputs || display_) && (rendered_machine_ != &m || rendered_generation_ != m.picture_generation)) {
        pc::render_picture(m, picture_);
        rendered_machine_ = &m;
        rendered_generation_ = m.picture_generation;
        same_picture = false;
    }
    outputs_rendered_ = for_outputs;
    if (outputs_)
        outputs_->frame_end({for_outputs ? &picture_ : nullptr, pc::pc_time_pit(m), hint_.frame_ends(),
                             display_writes_.drawn(), same_picture});
    if (display_) {
        // After the outputs took theirs: the overlay is the screen's alone.
        shown_ = picture_;
        decorate(shown_);
        display_->show(shown_);
        describe_run();
    }
}

void SessionHost::wait_until(pc::Machine& m, uint64_t pit_time) {
    // A key due before the deadline is typed at its time, not at the end
    // of the wait.
    machine_ = &m;
    while (true) {
        take_input(m);
        if (controls_.paused) hold(m);
        auto next_key = keys_.next_time();
        uint64_t until = next_key && *next_key < pit_time ? *next_key : pit_time;
        if (display_)
            display_->wait_until(m, until, *this);
        else
            pc::host_sleep_until(m, until);
        // Back early to be held: PC time stood still, the rest of the wait follows.
        if (controls_.paused) continue;
        if (until == pit_time) break;
    }
    take_input(m);
}

void SessionHost::time_advanced(pc::Machine& m) {
    take_input(m);
    hear_of_tick_reads(m);
}

}  // namespace host
