#include "host/terminal/terminal_session.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/platform/posix_time.h"
#include "host/platform/signal_wake.h"

namespace host {
namespace {

// Alternate screen with the cursor hidden; and back, colours reset. CAN
// first: a picture cut off by a signal may have left the terminal inside
// an escape sequence, which CAN abandons.
constexpr char enter_sequence[] = "\x18\x1b[?1049h\x1b[?25l";
constexpr char leave_sequence[] = "\x18\x1b[0m\x1b[?25h\x1b[?1049l";

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGQUIT};

// What the signal handlers and the exit hook need: plain data only, as
// they may run at any moment.
struct TakenTerminal {
    int fd = -1;
    termios mode{};
    volatile sig_atomic_t taken = 0;
    struct sigaction previous[sizeof fatal_signals / sizeof fatal_signals[0]]{};
    struct sigaction previous_winch {};
    struct sigaction previous_tstp {};
    termios raw{};
    const std::string* held_output = nullptr;  // written at exit, after the terminal
};
TakenTerminal taken_terminal;
volatile sig_atomic_t resized = 0;

void write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR && !ending_signal()) continue;
        if (n <= 0) return;
        bytes += n;
        count -= size_t(n);
    }
}

// Async-signal-safe: write and tcsetattr only.
void give_terminal_back() {
    if (!taken_terminal.taken) return;
    taken_terminal.taken = 0;
    write_all(taken_terminal.fd, leave_sequence, sizeof leave_sequence - 1);
    tcsetattr(taken_terminal.fd, TCSADRAIN, &taken_terminal.mode);
}

void on_fatal_signal(int signal_number) {
    give_terminal_back();
    for (size_t i = 0; i < std::size(fatal_signals); ++i) {
        if (fatal_signals[i] == signal_number) sigaction(signal_number, &taken_terminal.previous[i], nullptr);
    }
    // Delivered once this handler returns, to the handler before ours.
    raise(signal_number);
}

void on_resize(int) { resized = 1; }

// Ctrl+Z: the terminal goes back to the shell as it was, the process stops
// as SIGTSTP's default would stop it, and on `fg` (SIGCONT) the terminal is
// taken again and the picture drawn anew. The time stopped is taken out of
// the PC's clock, which stands still as in a pause. Async-signal-safe.
void on_suspend(int) {
    const int saved_errno = errno;
    timespec stopped{};
    clock_gettime(CLOCK_MONOTONIC, &stopped);
    const bool was_taken = taken_terminal.taken;
    // The rest of the job may have stopped first and the shell taken the
    // terminal already: the mode is put back all the same, where SIGTTOU
    // would stop us inside tcsetattr and `fg` would only finish this
    // hand-back and stop us again.
    sigset_t ttou, before_ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &before_ttou);
    give_terminal_back();
    pthread_sigmask(SIG_SETMASK, &before_ttou, nullptr);

    struct sigaction ours {};
    sigaction(SIGTSTP, &taken_terminal.previous_tstp, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);  // stops here, until SIGCONT
    pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);

    timespec resumed{};
    clock_gettime(CLOCK_MONOTONIC, &resumed);
    add_stopped_time(int64_t(resumed.tv_sec - stopped.tv_sec) * 1000000000 + (resumed.tv_nsec - stopped.tv_nsec));
    if (was_taken) {
        tcsetattr(taken_terminal.fd, TCSADRAIN, &taken_terminal.raw);
        write_all(taken_terminal.fd, enter_sequence, sizeof enter_sequence - 1);
        taken_terminal.taken = 1;
    }
    resized = 1;  // the screen was the shell's meanwhile: drawn again whole
    errno = saved_errno;
}

// An exit that skips the destructor still lets the program's own output
// reach the screen.
void give_terminal_back_at_exit() {
    bool was_taken = taken_terminal.taken;
    give_terminal_back();
    if (was_taken && taken_terminal.held_output) {
        std::fflush(stdout);
        write_all(STDOUT_FILENO, taken_terminal.held_output->data(), taken_terminal.held_output->size());
        taken_terminal.held_output = nullptr;
    }
}

termios raw_mode(termios mode) {
    // Keys arrive one by one, unechoed; Ctrl+C, Ctrl+\\ and Ctrl+S are keys
    // too. Ctrl+Z stays the terminal's: it suspends, as in every other
    // full-screen program, the one character ISIG still acts on.
    // Output processing stays, so that the host's own messages still read.
    mode.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
    mode.c_lflag |= ISIG;
    mode.c_cc[VINTR] = _POSIX_VDISABLE;
    mode.c_cc[VQUIT] = _POSIX_VDISABLE;
    mode.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    return mode;
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::open(StdoutConsole* program_output) {
    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
        return std::unique_ptr<TerminalSession>(
            new TerminalSession(STDIN_FILENO, STDOUT_FILENO, false, program_output));
    }
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::unique_ptr<TerminalSession>(new TerminalSession(fd, fd, true, program_output));
}

TerminalSession::TerminalSession(int in_fd, int out_fd, bool own_fd, StdoutConsole* program_output)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      own_fd_(own_fd),
      held_output_(::isatty(STDOUT_FILENO) ? program_output : nullptr) {
    static bool exit_hook = (std::atexit(give_terminal_back_at_exit), true);
    (void)exit_hook;

    // A descriptor of its own for the pictures: not blocking on it changes
    // nothing for the shell that shares the other one.
    if (const char* name = ::ttyname(out_fd_)) sending_fd_ = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);

    tcgetattr(in_fd_, &taken_terminal.mode);
    taken_terminal.fd = out_fd_;
    resized = 0;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_fatal_signal;
    for (size_t i = 0; i < std::size(fatal_signals); ++i) {
        sigaction(fatal_signals[i], &action, &taken_terminal.previous[i]);
        // A handler already there (the session's, interrupt_requests.h)
        // ends the run in order, the terminal given back on the way out;
        // ours is for a death that nothing else would see.
        if (taken_terminal.previous[i].sa_handler != SIG_DFL && taken_terminal.previous[i].sa_handler != SIG_IGN)
            sigaction(fatal_signals[i], &taken_terminal.previous[i], nullptr);
    }
    action.sa_handler = on_resize;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &taken_terminal.previous_winch);
    action.sa_handler = on_suspend;
    sigaction(SIGTSTP, &action, &taken_terminal.previous_tstp);
    // Started where stopping is not wanted (SIGTSTP ignored): so it stays.
    if (taken_terminal.previous_tstp.sa_handler == SIG_IGN) sigaction(SIGTSTP, &taken_terminal.previous_tstp, nullptr);

    taken_terminal.raw = raw_mode(taken_terminal.mode);
    tcsetattr(in_fd_, TCSADRAIN, &taken_terminal.raw);
    taken_terminal.taken = 1;
    if (held_output_) {
        held_output_->hold();
        taken_terminal.held_output = &held_output_->waiting();
    }
    write(enter_sequence);
}

TerminalSession::~TerminalSession() {
    finish_sending();  // the terminal must not be left inside a sequence
    if (sending_fd_ >= 0) ::close(sending_fd_);
    give_terminal_back();
    for (size_t i = 0; i < std::size(fatal_signals); ++i)
        sigaction(fatal_signals[i], &taken_terminal.previous[i], nullptr);
    sigaction(SIGWINCH, &taken_terminal.previous_winch, nullptr);
    sigaction(SIGTSTP, &taken_terminal.previous_tstp, nullptr);
    if (own_fd_) ::close(in_fd_);
    if (held_output_) {
        taken_terminal.held_output = nullptr;
        held_output_->release();
    }
}

void TerminalSession::write(std::string_view bytes) {
    finish_sending();
    write_all(out_fd_, bytes.data(), bytes.size());
}

void TerminalSession::send(std::string bytes) {
    finish_sending();
    if (sending_fd_ < 0) return write_all(out_fd_, bytes.data(), bytes.size());
    outgoing_ = std::move(bytes);
    sent_ = 0;
    pump_output();
}

void TerminalSession::pump_output() {
    while (sending()) {
        ssize_t n = ::write(sending_fd_, outgoing_.data() + sent_, outgoing_.size() - sent_);
        if (n < 0 && errno == EINTR && !ending_signal()) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {  // the terminal is gone: nothing more will arrive
            sent_ = outgoing_.size();
            break;
        }
        sent_ += size_t(n);
    }
    outgoing_.clear();
    sent_ = 0;
}

void TerminalSession::finish_sending() {
    while (sending()) {
        pump_output();
        // A terminal that takes nothing more (output stopped) must not
        // hold a host asked to end.
        if (!sending() || ending_signal()) break;
        const int wake = signal_wake_fd();
        pollfd p[2] = {{sending_fd_, POLLOUT, 0}, {wake, POLLIN, 0}};
        if (::poll(p, wake >= 0 ? 2 : 1, 1000) < 0 && errno != EINTR) break;
    }
    outgoing_.clear();
    sent_ = 0;
}

std::string TerminalSession::read_available() {
    std::string bytes;
    char buffer[256];
    while (true) {
        ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, size_t(n));
        if (size_t(n) < sizeof buffer) break;
    }
    return bytes;
}

bool TerminalSession::wait_for_input(int64_t timeout_ns) {
    // A signal wakes the wait, even one that came just before it.
    const int wake = signal_wake_fd();
    pollfd p[3] = {{in_fd_, POLLIN, 0}, {wake, POLLIN, 0}, {sending_fd_, POLLOUT, 0}};
    if (ending_signal()) return false;
    timespec timeout{time_t(timeout_ns / 1000000000), long(timeout_ns % 1000000000)};
    const nfds_t count = sending() ? 3 : 2;
    if (wake < 0) p[1].fd = -1;  // poll skips it
    const bool ready = ppoll(p, count, &timeout, nullptr) > 0;
    if (p[1].revents & POLLIN) drain_signal_wake();
    return ready && (p[0].revents & POLLIN);
}

TerminalSize TerminalSession::size() const {
    winsize ws{};
    TerminalSize size;
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        size.columns = ws.ws_col;
        size.rows = ws.ws_row;
    }
    return size;
}

bool TerminalSession::take_resize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

}  // namespace host
