#include "hostile_pty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "test.h"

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
	while (!s.reaped && waitpid(s.pid, &status, WNOHANG | WUNTRACED) == s.pid)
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

// Waits up to `timeout_ms` for the terminal, reads what it has and writes
// from `keys` what it takes; returns how many bytes were written.
std::size_t step(pty_session& s, std::string_view keys, std::size_t chunk, int timeout_ms)
{
	if (s.terminal_gone) {
		check_child(s);
		std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeout_ms, 1)));
		return 0;
	}
	short events = POLLIN;
	if (!keys.empty())
		events |= POLLOUT;
	std::size_t written = 0;
	int ready = ready_events(s.master, events, timeout_ms);
	if (ready > 0) {
		if ((ready & POLLOUT) != 0)
			written = static_cast<std::size_t>(std::max(write_some(s.master, keys, chunk), 0L));
		if ((ready & (POLLIN | POLLHUP | POLLERR)) != 0)
			read_available(s);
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
	unsigned short columns = setup.columns;
	bool nonblocking = setup.nonblocking;
	bool hang_up_ignored = setup.hang_up_ignored;
	pty_session s;
	s.initial = fresh_modes();
	winsize size = {24, columns, 0, 0};
	std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TERM=" + setup.term,
		"ASAN_OPTIONS=exitcode=86:detect_leaks=0", "UBSAN_OPTIONS=halt_on_error=1:exitcode=87"};
	// The program starts with the signals as a login shell would give them,
	// whatever this test process inherited.
	launch_options options;
	options.environment = &environment;
	options.default_signals = {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD};
	if (!hang_up_ignored)
		options.default_signals.push_back(SIGHUP);
	options.unblock_signals = true;
	options.nonblocking_terminal = nonblocking;
	// An ignored signal stays ignored in the program started.
	struct sigaction ignore {}, saved {};
	ignore.sa_handler = SIG_IGN;
	sigaction(SIGHUP, hang_up_ignored ? &ignore : nullptr, &saved);
	terminal_launch started = launch_on_terminal(program_command(), s.initial, size, options);
	if (hang_up_ignored)
		sigaction(SIGHUP, &saved, nullptr);
	s.pid = started.pid;
	s.master = started.master;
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
	std::size_t seen = s.screen.size();
	while (!ended(s) && clock_type::now() - start < limit) {
		step(s, {}, 0, 10);
		if (s.screen.size() != seen) {
			seen = s.screen.size();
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
	winsize size = {24, columns, 0, 0};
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
