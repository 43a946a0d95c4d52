#include "support/pty_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/harness.h"

namespace {

using clock_type = std::chrono::steady_clock;

void note_status(pty_session& s, int status)
{
	if (WIFSTOPPED(status)) {
		// Recorded as a fault; resumed so that the session can still end.
		s.stop_signal = WSTOPSIG(status);
		kill(s.pid, SIGCONT);
		return;
	}
	s.reaped = true;
	s.status = exit_status(status);
	s.killed_by = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

void check_child(pty_session& s)
{
	int status = 0;
	int options = s.stops_resumed ? WNOHANG | WUNTRACED : WNOHANG;
	while (!s.reaped && waitpid(s.pid, &status, options) == s.pid)
		note_status(s, status);
}

void read_available(pty_session& s)
{
	// A few reads at most, so that a program that writes on and on does not
	// keep the keys from being written.
	for (int i = 0; i < 16 && !s.terminal_gone; i++) {
		read_outcome r = read_some(s.master, s.screen);
		if (r == read_outcome::nothing_yet)
			return;
		if (r == read_outcome::closed)
			s.terminal_gone = true; // EIO: the program's side is closed
	}
}

void read_pipe(pty_session& s)
{
	if (read_some(s.pipe, s.piped) == read_outcome::closed) {
		close(s.pipe);
		s.pipe = -1;
	}
}

// Waits up to `timeout_ms` for the terminal or the pipe, reads what they
// have and writes from `keys` what the terminal takes; returns how many
// bytes were written.
std::size_t step(pty_session& s, std::string_view keys, std::size_t chunk, int timeout_ms)
{
	int terminal = s.terminal_gone ? -1 : s.master;
	if (terminal < 0 && s.pipe < 0) {
		check_child(s);
		std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeout_ms, 1)));
		return 0;
	}
	short events = POLLIN;
	if (!keys.empty())
		events |= POLLOUT;
	std::size_t written = 0;
	// poll passes over a descriptor of -1.
	pollfd fds[2] = {{terminal, events, 0}, {s.pipe, POLLIN, 0}};
	if (poll(fds, 2, timeout_ms) > 0) {
		if ((fds[0].revents & POLLOUT) != 0)
			written = static_cast<std::size_t>(std::max(write_some(s.master, keys, chunk), 0L));
		if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
			read_available(s);
		if (fds[1].revents != 0)
			read_pipe(s);
	}
	check_child(s);
	return written;
}

bool ended(const pty_session& s)
{
	return s.reaped || s.terminal_gone;
}

// The fields of /proc/PID/stat after the command's name; empty once gone.
std::vector<std::string> stat_fields(pid_t pid)
{
	std::FILE* f = std::fopen(std::string("/proc/").append(std::to_string(pid)).append("/stat").c_str(), "r");
	if (f == nullptr)
		return {};
	char line[1024];
	std::string text = std::fgets(line, sizeof line, f) != nullptr ? line : "";
	std::fclose(f);
	std::vector<std::string> fields;
	std::size_t name_end = text.rfind(')');
	if (name_end == std::string::npos)
		return {};
	for (std::size_t i = name_end + 1; i < text.size();) {
		std::size_t start = text.find_first_not_of(" \n", i);
		if (start == std::string::npos)
			break;
		std::size_t end = text.find_first_of(" \n", start);
		fields.push_back(text.substr(start, end - start));
		i = end == std::string::npos ? text.size() : end;
	}
	return fields;
}

} // namespace

pty_session start_session(unsigned short columns)
{
	session_options options;
	options.columns = columns;
	return start_session(options);
}

pty_session start_session(const session_options& setup)
{
	pty_session s;
	s.stops_resumed = setup.stops_resumed;
	s.rows = setup.rows;
	s.initial = fresh_modes();
	if (setup.echo_off)
		s.initial.c_lflag &= ~static_cast<tcflag_t>(ECHO);
	winsize size = {setup.rows, setup.columns, 0, 0};
	std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
	if (!setup.term.empty())
		environment.push_back("TERM=" + setup.term);
	environment.insert(environment.end(), setup.environment.begin(), setup.environment.end());
	launch_options options;
	options.environment = &environment;
	options.default_signals = setup.default_signals;
	if (setup.hang_up_ignored)
		std::erase(options.default_signals, SIGHUP);
	options.unblock_signals = setup.unblock_signals;
	options.nonblocking_terminal = setup.nonblocking;
	std::vector<std::pair<int, int>> copies;
	int output[2] = {-1, -1};
	if (setup.output_to_pipe || setup.errors_to_pipe) {
		if (pipe2(output, O_CLOEXEC) != 0)
			throw std::runtime_error("pipe");
		set_nonblocking(output[0]);
		if (setup.output_to_pipe)
			copies.emplace_back(output[1], 1);
		if (setup.errors_to_pipe)
			copies.emplace_back(output[1], 2);
	}
	if (setup.streams_closed) {
		copies.emplace_back(-1, 1);
		copies.emplace_back(-1, 2);
	}
	// An ignored signal stays ignored in the program started.
	struct sigaction ignore {}, saved {};
	ignore.sa_handler = SIG_IGN;
	sigaction(SIGHUP, setup.hang_up_ignored ? &ignore : nullptr, &saved);
	terminal_launch started{};
	try {
		started = launch_on_terminal(program_command(), s.initial, size, options, copies);
	} catch (...) {
		if (setup.hang_up_ignored)
			sigaction(SIGHUP, &saved, nullptr);
		for (int fd : output)
			if (fd >= 0)
				close(fd);
		throw;
	}
	if (setup.hang_up_ignored)
		sigaction(SIGHUP, &saved, nullptr);
	// The program has its own end of the pipe now.
	if (output[1] >= 0)
		close(output[1]);
	s.pid = started.pid;
	s.master = started.master;
	s.pipe = output[0];
	return s;
}

bool type_keys(pty_session& s, std::string_view keys, std::size_t chunk, std::chrono::milliseconds limit)
{
	auto last_taken = clock_type::now();
	while (!keys.empty()) {
		if (ended(s))
			return false;
		std::size_t n = step(s, keys, chunk, 10);
		keys.remove_prefix(n);
		if (n > 0)
			last_taken = clock_type::now();
		else if (clock_type::now() - last_taken > limit)
			return false;
	}
	return true;
}

void read_for(pty_session& s, std::chrono::milliseconds span)
{
	auto deadline = clock_type::now() + span;
	while (clock_type::now() < deadline) {
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
		step(s, {}, 0, static_cast<int>(std::min<long>(left.count() + 1, 20)));
	}
}

bool wait_quiet(pty_session& s, std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
	auto start = clock_type::now();
	auto last_output = start;
	std::size_t seen = s.screen.size() + s.piped.size();
	while (!ended(s) && clock_type::now() - start < limit) {
		step(s, {}, 0, 10);
		if (s.screen.size() + s.piped.size() != seen) {
			seen = s.screen.size() + s.piped.size();
			last_output = clock_type::now();
		} else if (clock_type::now() - last_output >= quiet) {
			return !ended(s);
		}
	}
	return false;
}

bool wait_end_unread(pty_session& s, std::chrono::milliseconds limit)
{
	auto deadline = clock_type::now() + limit;
	for (check_child(s); !s.reaped; check_child(s)) {
		if (clock_type::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return true;
}

bool wait_for_text(pty_session& s, const std::string& text, std::size_t from, std::chrono::milliseconds limit)
{
	auto deadline = clock_type::now() + limit;
	while (s.screen.find(text, from) == std::string::npos) {
		if (clock_type::now() > deadline || ended(s))
			return false;
		read_for(s, std::chrono::milliseconds(10));
	}
	return true;
}

bool wait_end(pty_session& s, std::chrono::milliseconds limit)
{
	auto deadline = clock_type::now() + limit;
	// The output written before the end is read to the last byte.
	while (!(s.reaped && s.terminal_gone)) {
		if (clock_type::now() > deadline)
			return false;
		step(s, {}, 0, 10);
	}
	return true;
}

void set_width(pty_session& s, unsigned short columns)
{
	winsize size = {s.rows, columns, 0, 0};
	if (s.master >= 0)
		ioctl(s.master, TIOCSWINSZ, &size);
}

void hang_up(pty_session& s)
{
	if (s.master >= 0)
		close(s.master);
	s.master = -1;
	s.terminal_gone = true;
}

void stop_session(pty_session& s)
{
	check_child(s);
	if (!s.reaped) {
		kill(s.pid, SIGKILL);
		int status = 0;
		while (waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
		}
		// The status it had, not the kill's, is the one the checks saw.
	}
	s.reaped = true;
	hang_up(s);
	if (s.pipe >= 0)
		close(s.pipe);
	s.pipe = -1;
}

long cpu_time_ms(pid_t pid)
{
	// utime and stime are the 14th and 15th fields, the 12th and 13th after
	// the name.
	std::vector<std::string> fields = stat_fields(pid);
	if (fields.size() < 13)
		return -1;
	long ticks = std::stol(fields[11]) + std::stol(fields[12]);
	return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

char process_state(pid_t pid)
{
	std::vector<std::string> fields = stat_fields(pid);
	return fields.empty() ? '?' : fields[0][0];
}

bool modes_kept(const pty_session& s)
{
	termios now {};
	if (s.master < 0 || tcgetattr(s.master, &now) != 0)
		return false;
	return same_modes(s.initial, now);
}

void expect_ends_at_0(pty_session& s)
{
	using namespace std::chrono_literals;
	EXPECT_TRUE(type_keys(s, "0\r", 64, 5s));
	EXPECT_TRUE(wait_end(s, 20s)) << "not ended 20 s after 0, state " << process_state(s.pid);
	EXPECT_EQ(s.status, 0);
	EXPECT_TRUE(modes_kept(s));
	stop_session(s);
}

namespace {

// The line editor turns bracketed paste on whenever it begins to read a
// line, and only then.
const std::string reading_a_line = "\x1b[?2004h";

// The Enters in the keys: line ends outside a bracketed paste, CR LF as one.
std::size_t line_ends(std::string_view keys)
{
	std::size_t count = 0;
	bool pasting = false;
	for (std::size_t i = 0; i < keys.size(); i++) {
		if (keys.substr(i).starts_with("\x1b[200~"))
			pasting = true;
		else if (keys.substr(i).starts_with("\x1b[201~"))
			pasting = false;
		else if (!pasting && (keys[i] == '\r' || (keys[i] == '\n' && (i == 0 || keys[i - 1] != '\r'))))
			count++;
	}
	return count;
}

// Reads until nothing has come for `quiet`, for two minutes at most; false
// once the program's side of the terminal has closed.
bool settle(pty_session& s, std::chrono::milliseconds quiet)
{
	wait_quiet(s, quiet, std::chrono::minutes(2));
	return !s.terminal_gone;
}

// Reads until the program has begun `reads` line reads in all, or has
// ended; false once the terminal has closed.
bool wait_for_reads(pty_session& s, std::size_t reads)
{
	auto deadline = clock_type::now() + std::chrono::seconds(20);
	while (!s.terminal_gone && occurrences(s.screen, reading_a_line) < reads && clock_type::now() < deadline)
		read_for(s, std::chrono::milliseconds(20));
	return !s.terminal_gone;
}

// Wine's console, which says nothing when it reads, is typed at once the
// program has answered the lines typed: a line of its own beyond their
// echo, and then quiet. Keys typed sooner would be waiting behind a line
// end, which the program reads as a pasted one. A program that answers
// nothing within 10 s is typed at anyway.
bool wait_for_answer(pty_session& s, std::size_t line_ends_wanted)
{
	auto deadline = clock_type::now() + std::chrono::seconds(10);
	while (!s.terminal_gone && std::count(s.screen.begin(), s.screen.end(), '\n') < static_cast<long>(line_ends_wanted) &&
			clock_type::now() < deadline)
		read_for(s, std::chrono::milliseconds(20));
	return !s.terminal_gone && settle(s, std::chrono::milliseconds(150));
}

} // namespace

std::size_t occurrences(const std::string& text, const std::string& part)
{
	std::size_t count = 0;
	for (std::size_t i = text.find(part); i != std::string::npos; i = text.find(part, i + 1))
		count++;
	return count;
}

std::string shown_bytes(std::string_view bytes, std::size_t limit)
{
	std::string s;
	for (char c : bytes) {
		if (s.size() >= limit) {
			s += "...";
			break;
		}
		auto u = static_cast<unsigned char>(c);
		if (u >= 0x20 && u < 0x7f && c != '\\') {
			s += c;
		} else {
			char escaped[8];
			std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
			s += escaped;
		}
	}
	return s;
}

terminal_run run_on_terminal(const terminal_setup& setup, const std::vector<std::string>& keys)
{
	// The environment and the signals as the setup gives them, nothing
	// more; a stopped program stays stopped, as at a terminal with no shell.
	session_options options;
	options.environment = setup.environment;
	options.default_signals = {SIGPIPE, SIGINT};
	options.unblock_signals = false;
	options.term = setup.term;
	options.columns = setup.columns;
	options.rows = setup.rows;
	options.output_to_pipe = setup.output_to_pipe;
	options.errors_to_pipe = setup.errors_to_pipe;
	options.streams_closed = setup.streams_closed;
	options.echo_off = setup.echo_off;
	options.stops_resumed = false;
	pty_session s = start_session(options);
	auto quiet = std::chrono::milliseconds(150);
	bool open = settle(s, quiet);
	// A program with the line editor says when it waits for a line; any
	// other (a dumb terminal, Wine's console) is typed at once it is quiet.
	std::size_t reads = occurrences(s.screen, reading_a_line);
	bool says_when_reading = reads > 0;
	for (const std::string& piece : keys) {
		if (!open)
			break;
		auto line_ends_before = std::count(s.screen.begin(), s.screen.end(), '\n');
		type_keys(s, piece, 4096, std::chrono::minutes(1));
		if (says_when_reading) {
			reads += line_ends(piece);
			open = wait_for_reads(s, reads);
		} else if (testing_windows_program() && line_ends(piece) > 0) {
			auto wanted = static_cast<std::size_t>(line_ends_before) + line_ends(piece) + 1;
			open = wait_for_answer(s, wanted);
		} else {
			open = settle(s, quiet);
		}
	}
	// The last piece should end the program; one that waits on is killed,
	// and its status says so.
	if (!wait_end(s, std::chrono::minutes(1))) {
		kill(s.pid, SIGKILL);
		wait_end_unread(s, std::chrono::seconds(10));
	}
	if (s.pipe >= 0)
		read_all_there_is(s.pipe, s.piped);
	terminal_run run;
	// The master shares the terminal's settings with the program's side.
	run.modes_kept = modes_kept(s);
	stop_session(s);
	run.screen = std::move(s.screen);
	run.piped = std::move(s.piped);
	run.status = s.status;
	return run;
}
