// While a line is edited the terminal is raw: every key reaches the editor,
// Ctrl+C and Ctrl+Z among them. Between lines it still keeps the keys typed
// ahead to itself (no echo, no line discipline), but Ctrl+C and Ctrl+Z act
// as signals, so that a long computation can be stopped, and a signal
// flushes nothing. The terminal's own settings come back at the exit, at a
// fatal signal and while suspended; a program in the background leaves
// them to the foreground, and no way out waits on the terminal.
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

#include "editor/line_editor.h"
#include "console/posix_io.h"

namespace {

enum terminal_mode { as_found, waiting, editing };

line_editor editor;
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
bool job_control = false;
bool input_ended = false;
// Keys read from the terminal and not yet taken by the editor, and the
// size of the last read.
byte_queue unread;
std::size_t last_read = 0;
// A read this large is no person typing but a paste, whose next piece is
// waited for this long before the screen is drawn.
constexpr std::size_t bulk_read = 1024;
constexpr int bulk_pause_ms = 10;

const char paste_mode_on[] = "\x1b[?2004h";
const char paste_mode_off[] = "\x1b[?2004l";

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
		write_if_ready(echo_fd, paste_mode_on, sizeof paste_mode_on - 1);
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
		write_if_ready(echo_fd, paste_mode_off, sizeof paste_mode_off - 1);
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
	if (on)
		write_echo(paste_mode_on, sizeof paste_mode_on - 1);
	else
		write_echo(paste_mode_off, sizeof paste_mode_off - 1);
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
	sigset_t self;
	sigemptyset(&self);
	sigaddset(&self, signal_number);
	raise(signal_number);
	sigprocmask(SIG_UNBLOCK, &self, nullptr);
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
	sigset_t stop;
	sigemptyset(&stop);
	sigaddset(&stop, SIGTSTP);
	raise(SIGTSTP);
	sigprocmask(SIG_UNBLOCK, &stop, nullptr);
	// Here again after fg, or at once where nothing stops the program.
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

struct window_size {
	long columns;
	long rows;
};

// 80 by 24 where the terminal does not say.
window_size learn_window_size()
{
	winsize size {};
	if (ioctl(0, TIOCGWINSZ, &size) != 0)
		size = {};
	return {size.ws_col > 0 ? size.ws_col : 80, size.ws_row > 0 ? size.ws_row : 24};
}

void start_editing()
{
	start_line(editor);
	window_size w = learn_window_size();
	set_terminal(editor, w.columns, w.rows, dumb_terminal);
}

void write_screen()
{
	std::string_view bytes = screen_of(editor);
	write_echo(bytes.data(), bytes.size());
	screen_written(editor);
}

void show_changes()
{
	refresh_line(editor);
	write_screen();
}

enum class wait_result { input, timed_out, woken };

// Waits up to `timeout` ms (-1: without end) for input, or for a signal
// that has something to do.
wait_result wait_for_input(int timeout)
{
	pollfd fds[2] = {{0, POLLIN, 0}, {wake[0], POLLIN, 0}};
	int n = poll(fds, 2, timeout);
	if (n > 0 && fds[1].revents != 0) {
		char drained[64];
		while (read(wake[0], drained, sizeof drained) > 0) {
		}
	}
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
bool read_keys()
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

void after_signals()
{
	if (resized != 0) {
		resized = 0;
		window_size w = learn_window_size();
		resize_line(editor, w.columns, w.rows);
	}
	if (continued != 0) {
		continued = 0;
		redraw_line(editor);
	}
}

[[noreturn]] void interrupt_program()
{
	write_screen();
	give_back_for_good();
	default_action(SIGINT);
	sigset_t interrupt;
	sigemptyset(&interrupt);
	sigaddset(&interrupt, SIGINT);
	raise(SIGINT);
	sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
	_exit(128 + SIGINT);
}

void suspend_program()
{
	if (!job_control)
		return;
	leave_line(editor);
	write_screen();
	kill(0, SIGTSTP);
	// On a row of its own below what the shell wrote.
	continued = 0;
	redraw_line(editor);
}

void end_line()
{
	write_screen();
	set_paste_mode(false);
	apply_mode(waiting);
}

// Takes the keys read so far; true once they have ended the line.
bool take_unread(std::string& line, bool& got_line)
{
	for (;;) {
		switch (take_queued_keys(editor, unread, line)) {
		case edit_event::none: return false;
		case edit_event::line: got_line = true; return true;
		case edit_event::end_of_input:
			input_ended = true;
			got_line = false;
			return true;
		case edit_event::interrupt: interrupt_program();
		case edit_event::suspend: suspend_program(); break;
		}
	}
}

} // namespace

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

bool read_terminal_line(std::string& line)
{
	if (input_ended)
		return false;
	resized = 0;
	continued = 0;
	start_editing();
	apply_mode(editing);
	set_paste_mode(true);
	bool got_line = false;
	for (;;) {
		if (take_unread(line, got_line))
			break;
		// All that has arrived is taken before the screen is drawn, and a
		// read that came in bulk is likely followed by more; a bracketed
		// paste is drawn once it has all come. So a paste anywhere in a
		// line costs one drawing, not one for each piece of it.
		if (input_ready(0) || (last_read >= bulk_read && input_ready(bulk_pause_ms))) {
			if (!read_keys())
				break;
			continue;
		}
		after_signals();
		if (!in_paste(editor))
			show_changes();
		// An escape sequence or a paste that gets no further byte in time
		// has ended.
		int timeout = pending_keys_timeout_ms(editor);
		wait_result waited = wait_for_input(timeout);
		if (waited == wait_result::input && !read_keys())
			break;
		if (waited == wait_result::timed_out && timeout >= 0)
			time_out_pending_keys(editor);
		after_signals();
	}
	if (!got_line && !input_ended) {
		// The terminal is gone: what was typed is still read.
		input_ended = true;
		leave_line(editor);
		line = line_of(editor);
		got_line = !line.empty();
	}
	end_line();
	return got_line;
}

void note_terminal_output(std::string_view text)
{
	note_output(editor, text);
}
