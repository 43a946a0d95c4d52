// While a line is edited the terminal is raw: every key reaches the editor,
// Ctrl+C and Ctrl+Z among them. Between lines it still keeps the keys typed
// ahead to itself (no echo, no line discipline), but Ctrl+C and Ctrl+Z act
// as signals, so that a long computation can be stopped, and a signal
// flushes nothing. The terminal's own settings come back at the exit, at a
// fatal signal and while suspended; a program in the background leaves
// them to the foreground, and no way out waits on the terminal. A line is
// read and drawn in the foreground only: in the background the program is
// stopped, as a read there stops it. This is the POSIX side of a terminal
// session (terminal_port.h).
#include "console/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/posix_io.h"
#include "console/terminal_port.h"
#include "editor/line_screen.h"

namespace {

enum terminal_mode { as_found, waiting, editing };

// TERM says that the terminal takes no escape codes.
bool dumb_terminal = false;
termios original;
termios modes[3];
int echo_fd = -1;
int wake[2] = {-1, -1};
volatile sig_atomic_t mode = as_found;
// Whether the terminal holds the settings of `mode`, and whether it has
// bracketed paste on; a line being read wants it on.
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t paste_on = 0;
volatile sig_atomic_t paste_wanted = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;
// The program was stopped before its first line: the shell has written
// below the question since.
bool stopped_before_first_line = false;
bool job_control = false;
// The size of the last read of keys.
std::size_t last_read = 0;
// A read this large is no person typing but a paste, whose next piece is
// waited for this long before the screen is drawn.
constexpr std::size_t bulk_read = 1024;
constexpr int bulk_pause_ms = 10;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Every signal whose handler touches the terminal, and SIGTTOU.
sigset_t terminal_signals()
{
	sigset_t set;
	sigemptyset(&set);
	for (int s : ending_signals)
		sigaddset(&set, s);
	for (int s : {SIGTSTP, SIGCONT, SIGWINCH, SIGTTOU})
		sigaddset(&set, s);
	return set;
}

void write_echo(const char* data, std::size_t size)
{
	if (echo_fd >= 0)
		write_all(echo_fd, data, size);
}

// Safe in a signal handler. A process in the background that changes the
// terminal's settings is stopped by SIGTTOU unless it blocks it; blocked,
// a way out can never be stopped halfway.
void set_modes(const termios& t)
{
	sigset_t ttou, saved;
	sigemptyset(&ttou);
	sigaddset(&ttou, SIGTTOU);
	sigprocmask(SIG_BLOCK, &ttou, &saved);
	tcsetattr(0, TCSANOW, &t);
	sigprocmask(SIG_SETMASK, &saved, nullptr);
}

// Safe in a signal handler. The terminal belongs to the foreground; a
// terminal that is not the controlling one has no background.
bool in_foreground()
{
	pid_t group = tcgetpgrp(0);
	return group < 0 || group == getpgrp();
}

// Safe in a signal handler: the settings of `mode`, and bracketed paste
// while a line is read, in the foreground only.
void take_terminal()
{
	if (!in_foreground())
		return;
	set_modes(modes[mode]);
	taken = 1;
	if (paste_wanted != 0 && paste_on == 0 && !dumb_terminal) {
		paste_on = 1;
		write_if_ready(echo_fd, paste_mode_on.data(), paste_mode_on.size());
	}
}

// Safe in a signal handler: the terminal as it was found. Nothing here
// waits, since nobody may be reading the terminal.
void give_back_terminal()
{
	if (taken == 0 || !in_foreground())
		return;
	if (paste_on != 0) {
		paste_on = 0;
		write_if_ready(echo_fd, paste_mode_off.data(), paste_mode_off.size());
	}
	set_modes(original);
	taken = 0;
}

void apply_mode(int m)
{
	mode = m;
	take_terminal();
}

void set_paste_mode(bool on)
{
	paste_wanted = on;
	if (dumb_terminal || (paste_on != 0) == on || taken == 0)
		return;
	paste_on = on;
	std::string_view mode_bytes = on ? paste_mode_on : paste_mode_off;
	write_echo(mode_bytes.data(), mode_bytes.size());
}

void catch_signal(int signal_number, void (*handler)(int), int flags)
{
	struct sigaction action {};
	action.sa_handler = handler;
	action.sa_flags = flags;
	// No other handler of the terminal runs inside this one.
	action.sa_mask = terminal_signals();
	sigaction(signal_number, &action, nullptr);
}

void default_action(int signal_number)
{
	struct sigaction action {};
	action.sa_handler = SIG_DFL;
	sigemptyset(&action.sa_mask);
	sigaction(signal_number, &action, nullptr);
}

// Once the terminal is given back for good, no handler may take it again,
// and a signal typed from then on (Ctrl+\ at an exit) changes nothing:
// the signals stay blocked until the process has gone.
void give_back_for_good()
{
	sigset_t all = terminal_signals();
	sigprocmask(SIG_BLOCK, &all, nullptr);
	for (int s : {SIGTSTP, SIGCONT, SIGWINCH})
		default_action(s);
	give_back_terminal();
}

// Safe in a signal handler: the signal's own action, now, although the
// handler blocks it.
void raise_unblocked(int signal_number)
{
	sigset_t self;
	sigemptyset(&self);
	sigaddset(&self, signal_number);
	raise(signal_number);
	sigprocmask(SIG_UNBLOCK, &self, nullptr);
}

void wake_up()
{
	int saved = errno;
	ssize_t ignored = write(wake[1], "", 1);
	(void)ignored;
	errno = saved;
}

// The settings back, then the signal's own action, at once, wherever the
// program was: inside a write to a terminal that nobody reads too.
void on_ending_signal(int signal_number)
{
	give_back_terminal();
	raise_unblocked(signal_number);
	_exit(128 + signal_number);
}

void on_stop(int)
{
	// Where nothing would resume the program, the stop is not made (the
	// system discards it too), and the terminal is not given back for a
	// moment, in which it would echo the keys typed ahead.
	if (!job_control)
		return;
	int saved = errno;
	give_back_terminal();
	default_action(SIGTSTP);
	raise_unblocked(SIGTSTP);
	// Here again after fg, or at once where nothing stops the program.
	sigset_t stop;
	sigemptyset(&stop);
	sigaddset(&stop, SIGTSTP);
	sigprocmask(SIG_BLOCK, &stop, nullptr);
	catch_signal(SIGTSTP, on_stop, SA_RESTART);
	take_terminal();
	errno = saved;
}

void on_continue(int)
{
	int saved = errno;
	if (in_foreground()) {
		take_terminal();
	} else {
		// Resumed in the background: the shell has the terminal now.
		taken = 0;
		paste_on = 0;
	}
	continued = 1;
	wake_up();
	errno = saved;
}

void on_resize(int)
{
	resized = 1;
	wake_up();
}

void at_exit()
{
	give_back_for_good();
}

bool is_ignored(int signal_number)
{
	struct sigaction action {};
	sigaction(signal_number, nullptr, &action);
	return action.sa_handler == SIG_IGN;
}

void catch_signals()
{
	// A signal that ends the program sets the terminal back first, then
	// ends it as the signal would have. The handler is reset as it starts,
	// so that the signal raised again ends the program.
	for (int s : ending_signals)
		if (!is_ignored(s))
			catch_signal(s, on_ending_signal, static_cast<int>(SA_RESETHAND));
	// A shell with job control puts its jobs in process groups of their
	// own; where the program's group is its session's, nothing would
	// resume it, so Ctrl+Z is not acted on.
	job_control = !is_ignored(SIGTSTP) && getpgrp() != getsid(0);
	if (!is_ignored(SIGTSTP))
		catch_signal(SIGTSTP, on_stop, SA_RESTART);
	catch_signal(SIGCONT, on_continue, SA_RESTART);
	catch_signal(SIGWINCH, on_resize, SA_RESTART);
}

// Whether a read in the background would stop the program: SIGTTIN is
// neither ignored nor blocked.
bool input_stops()
{
	sigset_t blocked;
	sigprocmask(SIG_BLOCK, nullptr, &blocked);
	return !is_ignored(SIGTTIN) && sigismember(&blocked, SIGTTIN) == 0;
}

// In the background, stopped by SIGTTIN as a read there is, until continued
// in the foreground; true when the program was stopped. SIGCONT is held
// meanwhile: a stop signal clears a pending SIGCONT, so none pending after
// the SIGTTIN means that no stop was made (the system discards it for an
// orphaned process group), and the read goes on to fail as the terminal's
// own would. SIGCONT's handler runs once the program is in the foreground.
bool stop_until_foreground()
{
	if (in_foreground() || !input_stops())
		return false;
	sigset_t cont, saved;
	sigemptyset(&cont);
	sigaddset(&cont, SIGCONT);
	sigprocmask(SIG_BLOCK, &cont, &saved);
	bool stopped = false;
	while (!in_foreground()) {
		kill(0, SIGTTIN);
		sigset_t pending;
		sigpending(&pending);
		if (sigismember(&pending, SIGCONT) == 0)
			break;
		stopped = true;
	}
	sigprocmask(SIG_SETMASK, &saved, nullptr);
	return stopped;
}

void make_modes()
{
	termios raw = original;
	raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
	raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
	raw.c_cc[VMIN] = 1;
	raw.c_cc[VTIME] = 0;
	// Between lines Ctrl+C, Ctrl+\ and Ctrl+Z are signals, and Ctrl+S stops
	// the output, as the terminal has them; but the keys typed ahead and
	// the output not yet shown are kept through a signal (NOFLSH).
	termios quiet = raw;
	quiet.c_lflag |= (original.c_lflag & ISIG) | NOFLSH;
	quiet.c_iflag |= original.c_iflag & (BRKINT | IXON);
	modes[as_found] = original;
	modes[waiting] = quiet;
	modes[editing] = raw;
}

enum class wait_result { input, timed_out, woken };

// Waits up to `timeout` ms (-1: without end) for input, or for a signal
// that has something to do.
wait_result wait_for_input(int timeout)
{
	// Nothing is read or drawn in the background, where the program was
	// continued by bg, say: a read there stops it, and continued in the
	// foreground it draws the line again at once.
	if (stop_until_foreground())
		return wait_result::woken;
	pollfd fds[2] = {{0, POLLIN, 0}, {wake[0], POLLIN, 0}};
	int n = poll(fds, 2, timeout);
	if (n > 0 && fds[1].revents != 0) {
		char drained[64];
		while (read(wake[0], drained, sizeof drained) > 0) {
		}
	}
	if (stop_until_foreground())
		return wait_result::woken;
	if (n > 0 && fds[0].revents != 0)
		return wait_result::input;
	return n == 0 ? wait_result::timed_out : wait_result::woken;
}

bool input_ready(int timeout)
{
	return wait_for_input(timeout) == wait_result::input;
}

// Reads what the terminal has; false at its end (a hang-up, a closed
// terminal).
bool read_keys(byte_queue& unread)
{
	char chunk[65536];
	ssize_t n = read(0, chunk, sizeof chunk);
	last_read = n > 0 ? static_cast<std::size_t>(n) : 0;
	if (n > 0) {
		append_bytes(unread, chunk, static_cast<std::size_t>(n));
		return true;
	}
	return n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK);
}

} // namespace

key_wait read_more_keys(byte_queue& unread)
{
	if (!input_ready(0) && (last_read < bulk_read || !input_ready(bulk_pause_ms)))
		return key_wait::woken;
	return read_keys(unread) ? key_wait::keys : key_wait::ended;
}

key_wait wait_for_keys(byte_queue& unread, int timeout_ms)
{
	switch (wait_for_input(timeout_ms)) {
	case wait_result::input: return read_keys(unread) ? key_wait::keys : key_wait::ended;
	case wait_result::timed_out: return key_wait::timed_out;
	case wait_result::woken: break;
	}
	return key_wait::woken;
}

window_size terminal_window()
{
	winsize size{};
	if (ioctl(0, TIOCGWINSZ, &size) != 0)
		size = {};
	return {size.ws_col, size.ws_row};
}

bool take_resize(window_size& now)
{
	if (resized == 0)
		return false;
	resized = 0;
	now = terminal_window();
	return true;
}

bool take_continue()
{
	bool was = continued != 0;
	continued = 0;
	return was;
}

bool terminal_is_dumb()
{
	return dumb_terminal;
}

void write_terminal(const char* data, std::size_t size)
{
	write_echo(data, size);
}

void begin_terminal_line()
{
	resized = 0;
	// A line begun in the background shows its question again, which was
	// written before the stop.
	bool stopped = stop_until_foreground() || stopped_before_first_line;
	stopped_before_first_line = false;
	continued = stopped;
	apply_mode(editing);
	set_paste_mode(true);
}

void end_terminal_line()
{
	set_paste_mode(false);
	apply_mode(waiting);
}

bool can_suspend()
{
	return job_control;
}

void stop_for_shell()
{
	kill(0, SIGTSTP);
	// Continued by bg, the program draws nothing until it is in the
	// foreground; the line is drawn again by the caller, once.
	stop_until_foreground();
	continued = 0;
}

[[noreturn]] void end_interrupted()
{
	give_back_for_good();
	default_action(SIGINT);
	raise_unblocked(SIGINT);
	_exit(128 + SIGINT);
}

bool terminal_in_foreground()
{
	return in_foreground();
}

void wait_for_foreground()
{
	stopped_before_first_line = stop_until_foreground();
}

bool start_terminal_input(int echo)
{
	if (echo < 0 || tcgetattr(0, &original) != 0 || pipe(wake) != 0)
		return false;
	for (int& fd : wake) {
		fd = own_descriptor(fd);
		fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
	}
	echo_fd = echo;
	const char* term = std::getenv("TERM");
	dumb_terminal = term != nullptr && std::strcmp(term, "dumb") == 0;
	make_modes();
	std::atexit(at_exit);
	catch_signals();
	apply_mode(waiting);
	return true;
}
