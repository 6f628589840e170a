#include "host/session/session_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host/session/run_overlay.h"
#include "host/session/unreachable_keys.h"
#include "pc/bios/keyboard.h"
#include "pc/clock/tick_clock.h"

namespace host {

namespace {

int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A catch-up longer than this shows how far it got, and a key cancels it.
constexpr int64_t progress_after_ns = 100'000'000;
constexpr int64_t message_ns = 3'000'000'000;

}  // namespace

SessionHost::SessionHost(const Options& options, Display* display, OutputList* outputs, StopRequests* interrupts)
    : display_(display),
      outputs_(outputs),
      interrupts_(interrupts),
      keys_(options.keys),
      watch_still_clock_(ends_only_by_key_on_virtual_time(options)),
      live_clock_(options.clock),
      clock_start_given_(options.clock_start_ticks.has_value()) {
    controls_.speed = std::clamp(options.speed, min_speed, max_speed);
    controls_.overlay = options.overlay;
    keys_ = KeyFeeder(options.keys, [this](size_t index, uint16_t key) {
        log_.record({poll_to_come(), key, int32_t(index)});
    });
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
    // While a run catches up, any key stops it where it got to.
    if (catch_up_.active) {
        catch_up_.cancelled = true;
        return;
    }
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
    if (catch_up_.active) catch_up_.cancelled = true;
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
    if (is_seek(c)) {
        SeekTarget target = seek_target(c, hint_.frame_ends(), passes_);
        if (!target.hold) target.hold = controls_.paused;
        pending_seek_ = target;
        return;
    }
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

void SessionHost::timeline_clicked(double fraction) {
    if (!controls_.overlay) return;  // no bar was shown
    fraction = std::clamp(fraction, 0.0, 1.0);
    const uint32_t now = hint_.frame_ends();
    uint32_t target;
    if (auto length = passes_.pass_length()) {
        const PassStarts::Place place = passes_.place_of(now);
        target = place.start + uint32_t(std::lround(fraction * double(*length - 1)));
    } else {
        target = 1 + uint32_t(std::lround(fraction * double(std::max(furthest_, 1u) - 1)));
    }
    seek_to(target, controls_.paused);
}

void SessionHost::allow_seeking(std::function<std::string()> file_changed) {
    seeking_allowed_ = true;
    file_changed_ = std::move(file_changed);
}

void SessionHost::seek_to(uint32_t frame_end, bool hold) {
    SeekTarget target;
    target.frame_end = std::max(frame_end, 1u);
    target.hold = hold;
    pending_seek_ = target;
}

void SessionHost::start_at(const StartPoint& start) {
    catch_up_ = CatchUp{};
    catch_up_.active = true;
    catch_up_.to = start.pit ? UINT32_MAX : std::max(start.frame_end, 1u);
    catch_up_.to_pit = start.pit;
    catch_up_.hold = controls_.paused;
    catch_up_.began_ns = catch_up_.shown_ns = steady_ns();
}

pc::Config SessionHost::run_config(const pc::Config& live) const {
    pc::Config config = live;
    // Pictures do not depend on how fast PC time goes, only on the keys,
    // which the log types at their polls: the run catches up as fast as
    // the PC decodes, and goes on from there under its own clock.
    if (catch_up_.active) config.clock = pc::ClockKind::virtual_time;
    return config;
}

void SessionHost::begin_replay(uint32_t frame_end) {
    hint_ = RunHint{};
    rendered_machine_ = nullptr;
    machine_ = nullptr;
    rate_set_ = false;
    rewinds_ = 0;
    frame_ends_at_rewind_ = 0;
    exit_seen_ = false;
    last_poll_pit_ = 0;
    still_polls_ = 0;
    run_started_ = false;
    replay_ = KeyReplay(&log_);
    catch_up_ = CatchUp{};
    catch_up_.active = catch_up_.replay = true;
    catch_up_.to = frame_end;
    catch_up_.hold = replay_hold_;
    catch_up_.began_ns = replay_began_ns_;
    catch_up_.shown_ns = steady_ns();
}

void SessionHost::say(std::string line) {
    message_ = std::move(line);
    message_until_ns_ = steady_ns() + message_ns;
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

OverlayFacts SessionHost::overlay_facts() const {
    OverlayFacts facts;
    facts.frame_ends = hint_.frame_ends();
    facts.rewinds = rewinds_;
    facts.ticks = pc::pc_time_pit(*machine_) / pc::pit_per_tick;
    facts.speed = controls_.speed;
    facts.paused = controls_.paused;
    const PassStarts::Place place = passes_.place_of(facts.frame_ends);
    facts.pass = place.pass;
    facts.in_pass = place.in_pass;
    facts.pass_length = passes_.pass_length().value_or(0);
    facts.seconds = double(pc::pc_time_pit(*machine_)) / double(pc::pit_hz);
    facts.file = position_.index;
    facts.files = position_.count;
    return facts;
}

std::string SessionHost::overlay_line() const {
    if (!controls_.overlay || !machine_) return {};
    return overlay_text(overlay_facts());
}

void SessionHost::decorate(pc::Picture& picture) const {
    if (display_ && display_->overlay_as_text()) return;
    const std::string text = overlay_line();
    if (!text.empty()) draw_overlay(picture, text);
    if (!text.empty()) draw_position_line(picture, position_text(overlay_facts()));
    const bool message = machine_ && !message_.empty() && steady_ns() < message_until_ns_;
    if (message) draw_position_line(picture, message_);
    if (!text.empty()) draw_timeline(picture, timeline_fraction(overlay_facts(), furthest_));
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
    while (controls_.paused && !catch_up_.active) {
        display_->pump_input(*this);
        take_input(m);
        if (quit_requests_ > 0) {  // Ctrl+C: the program must run to see its Esc
            controls_.paused = controls_.step_pending = false;
            apply_clock_rate();
            break;
        }
        if (catch_up_.active) break;  // a seek ahead: the program runs on to it
        shown_ = picture_;
        decorate(shown_);
        display_->show(shown_);
        if (controls_.paused) display_->rest(10'000'000);
    }
}

void SessionHost::take_signals() {
    if (interrupts_) {
        // Asked to end the host: nothing the program could still do counts.
        if (int signal = interrupts_->end_signal()) throw RunAborted{signal};
        if (interrupts_->output_reader_gone()) throw RunAborted{0, true};
        const int fresh = interrupts_->take_new();
        quit_requests_ += fresh;
        if (fresh && catch_up_.active) catch_up_.cancelled = true;
    }
    // The first request asks the program to stop as the user would, with
    // Esc; a program that does not listen is stopped the second time.
    if (quit_requests_ >= 2) throw RunAborted{};
    if (quit_requests_ == 1 && !esc_for_quit_typed_) {
        esc_for_quit_typed_ = true;
        typed_.push_back(pc::keys::esc);
    }
}

void SessionHost::type_key(pc::Machine& m, uint16_t key, int32_t scheduled) {
    m.keyboard.push(key);  // a full buffer drops the key, as on the real PC
    log_.record({poll_to_come(), key, scheduled});
}

void SessionHost::take_input(pc::Machine& m) {
    take_signals();
    if (pending_seek_) {
        const SeekTarget target = *pending_seek_;
        pending_seek_.reset();
        start_seek(m, target);
    }
    // A replayed run gets its keys from the log, at their polls.
    if (catch_up_.replay) return;
    for (uint16_t key : typed_) type_key(m, key, -1);
    typed_.clear();
    keys_.on_time(m);
}

void SessionHost::start_seek(pc::Machine& m, const SeekTarget& target) {
    if (!seeking_allowed_) return say(seek_refusal_);
    if (file_changed_) {
        // A replay reads the file again: it must be the file the run read.
        if (std::string why = file_changed_(); !why.empty()) return say(why);
    }
    const uint32_t now = hint_.frame_ends();
    if (target.frame_end != 0 && target.frame_end <= now) {
        if (target.frame_end == now) {
            controls_.paused = target.hold;
            controls_.step_pending = false;
            apply_clock_rate();
            return;
        }
        replay_to_ = target.frame_end;
        replay_hold_ = target.hold;
        replay_began_ns_ = steady_ns();
        throw ReplayRequested{target.frame_end};
    }
    begin_catch_up(m, target);
}

void SessionHost::begin_catch_up(pc::Machine& m, const SeekTarget& target) {
    catch_up_ = CatchUp{};
    catch_up_.active = true;
    catch_up_.to = target.frame_end != 0 ? target.frame_end : UINT32_MAX;
    if (target.frame_end == 0) catch_up_.into_next_pass = target.into_next_pass;
    catch_up_.hold = target.hold;
    catch_up_.began_ns = catch_up_.shown_ns = steady_ns();
    controls_.step_pending = false;
    pc::switch_clock_kind(m, pc::ClockKind::virtual_time);
}

bool SessionHost::arrived(const pc::Machine& m) const {
    if (catch_up_.cancelled) return true;
    if (catch_up_.to_pit) return pc::pc_time_pit(m) >= *catch_up_.to_pit;
    return hint_.frame_ends() >= catch_up_.to;
}

void SessionHost::land(pc::Machine& m) {
    const uint32_t now = hint_.frame_ends();
    if (catch_up_.replay) {
        // The future the log held after this frame end is gone; the
        // scheduled keys it typed are typed, the others still to come.
        keys_.set_typed(log_.scheduled_typed_by(now, keys_.size()));
        log_.forget_after(now);
        replay_ = KeyReplay();
    }
    controls_.paused = catch_up_.hold;
    controls_.step_pending = false;
    last_seek_ns_ = steady_ns() - catch_up_.began_ns;
    catch_up_ = CatchUp{};
    pc::switch_clock_kind(m, live_clock_);
    apply_clock_rate();
}

void SessionHost::show_progress(pc::Machine& m) {
    // Looked at every so many frame ends: a catch-up of thousands of them
    // a second needs no more.
    if (!display_ || (hint_.frame_ends() & 0xFF) != 0) return;
    const int64_t now = steady_ns();
    if (now - catch_up_.began_ns < progress_after_ns || now - catch_up_.shown_ns < progress_after_ns / 2) return;
    catch_up_.shown_ns = now;
    display_->pump_input(*this);
    if (catch_up_.cancelled) return;
    shown_ = picture_;  // the picture the user saw last
    std::string line = "SEEK " + std::to_string(hint_.frame_ends());
    if (catch_up_.to != UINT32_MAX) line += "/" + std::to_string(catch_up_.to);
    line += "  any key stops here";
    draw_position_line(shown_, line);
    display_->show(shown_);
    (void)m;
}

void SessionHost::first_service(pc::Machine& m) {
    run_started_ = true;
    // A replay must see the tick count the run it stands in for saw: the
    // same clock start, down to the PIT clock.
    if (!live_start_pit_) {
        if (live_clock_ == pc::ClockKind::real && !clock_start_given_ && m.config.clock != live_clock_) {
            pc::Config real = m.config;
            real.clock = pc::ClockKind::real;
            pc::TickClock clock;
            pc::start_clock(clock, real, *m.platform.time);
            m.clock.start_pit = clock.start_pit;
        }
        live_start_pit_ = m.clock.start_pit;
    } else {
        m.clock.start_pit = *live_start_pit_;
    }
}

void SessionHost::before_service(pc::Machine& m, pc::Service service) {
    machine_ = &m;
    if (!run_started_) first_service(m);
    if (!rate_set_) {  // --speed, from the program's first call on
        rate_set_ = true;
        apply_clock_rate();
    }
    hint_.observe(service);
    display_writes_.before_service(m, service);
    if (service == pc::Service::dos_seek) {
        ++rewinds_;
        frame_ends_at_rewind_ = hint_.frame_ends();
        passes_.rewound(hint_.frame_ends());
        if (catch_up_.active && catch_up_.into_next_pass) {
            catch_up_.to = hint_.frame_ends() + 1 + *catch_up_.into_next_pass;
            catch_up_.into_next_pass.reset();
        }
    }
    if (service == pc::Service::keyboard_check) {
        answering_poll_ = true;
        if (catch_up_.replay) {
            take_signals();
            replay_.at_poll(hint_.frame_ends(), [&m](uint16_t key) { m.keyboard.push(key); });
        } else {
            if (display_ && !catch_up_.active) display_->pump_input(*this);
            take_input(m);
            keys_.on_poll(m, batch_frame_ends());
        }
        answering_poll_ = false;
        if (watch_still_clock_ && !catch_up_.active) watch_still_clock(m);
        frame_end(m);
    } else if (catch_up_.replay) {
        take_signals();
    } else {
        take_input(m);
    }
    if (service == pc::Service::dos_close && catch_up_.active && hint_.frame_ends() > 0) {
        // The playback ended short of the frame end asked for: the seek
        // lands on its last one, which the screen still shows.
        land(m);
        if (display_) {
            pc::render_picture(m, picture_);
            rendered_machine_ = nullptr;
            shown_ = picture_;
            decorate(shown_);
            display_->show(shown_);
        }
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
    if (controls_.paused && !catch_up_.active) hold(m);
    hear_of_tick_reads(m);
}

void SessionHost::hear_of_tick_reads(pc::Machine& m) {
    // In a frame wait under the virtual clock the session has only the keys
    // due at PC times to type (the display is pumped at frame ends) and the
    // signals to look at, which it does whenever the PC hands it control
    // (at least every quiet_tick_reads_in_a_row reads); so the wait's tick
    // reads need not be heard until the next key is due. A replay types
    // its keys at polls only.
    uint64_t until = catch_up_.replay ? UINT64_MAX : keys_.next_time().value_or(UINT64_MAX);
    if (catch_up_.to_pit) until = std::min(until, *catch_up_.to_pit);
    pc::hear_of_tick_reads_from(m, until);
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
    furthest_ = std::max(furthest_, hint_.frame_ends());
    if (catch_up_.active) {
        // Nothing is shown or written on the way: the display takes over
        // at the frame end the seek asked for.
        if (!arrived(m)) return show_progress(m);
        land(m);
    }
    const bool for_outputs = outputs_ && outputs_->wants_frame_pictures();
    bool same_picture = for_outputs && outputs_rendered_;
    if ((for_outputs || display_) && (rendered_machine_ != &m || rendered_generation_ != m.picture_generation)) {
        pc::render_picture(m, picture_);
        rendered_machine_ = &m;
        rendered_generation_ = m.picture_generation;
        same_picture = false;
    }
    outputs_rendered_ = for_outputs;
    if (outputs_) {
        // Numbered across a batch, as the outputs span it.
        FrameEnd frame;
        frame.picture = for_outputs ? &picture_ : nullptr;
        frame.pit = pc::pc_time_pit(m);
        frame.number = batch_frame_ends();
        frame.in_file = hint_.frame_ends();
        frame.drawn = display_writes_.drawn();
        frame.same_picture = same_picture;
        outputs_->frame_end(frame);
        if (end_after_range_ && outputs_->past_range()) throw OutputsComplete{};
        if (end_when_an_output_fails_ && outputs_->an_output_failed_for_good()) throw OutputFailed{};
    }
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
        if (catch_up_.active) return;  // the clock turned virtual: no sleep
        if (controls_.paused) hold(m);
        if (catch_up_.active) return;
        auto next_key = keys_.next_time();
        uint64_t until = next_key && *next_key < pit_time ? *next_key : pit_time;
        if (display_)
            display_->wait_until(m, until, *this);
        else
            pc::host_sleep_until(m, until);
        // Back early to be held or to seek: the rest of the wait follows.
        if (controls_.paused || pending_seek_) continue;
        if (until == pit_time) break;
    }
    take_input(m);
}

void SessionHost::time_advanced(pc::Machine& m) {
    if (catch_up_.replay)
        take_signals();
    else
        take_input(m);
    hear_of_tick_reads(m);
}

}  // namespace host
