#include "pseudo_terminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <termios.h>
#include <unistd.h>

#include "test.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Reads from the descriptors into their texts until nothing has come for
// `quiet`, or until both are closed; false once the terminal has closed.
bool drain(int terminal, std::string& screen, int pipe, std::string& piped, std::chrono::milliseconds quiet)
{
	auto deadline = clock_type::now() + std::chrono::seconds(120);
	for (;;) {
		pollfd fds[2] = {{terminal, POLLIN, 0}, {pipe, POLLIN, 0}};
		int ready = poll(fds, 2, static_cast<int>(quiet.count()));
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready <= 0 || clock_type::now() > deadline)
			return true;
		if (fds[1].revents != 0)
			read_some(pipe, piped);
		if (fds[0].revents != 0 && read_some(terminal, screen) == read_outcome::closed)
			return false; // EIO: the program and its terminal are gone
	}
}

// Writes a piece, reading the echo meanwhile so that neither side blocks.
// A program that stops reading for a minute is given up on.
void type(int terminal, std::string_view keys, std::string& screen, int pipe, std::string& piped)
{
	auto deadline = clock_type::now() + std::chrono::seconds(60);
	while (!keys.empty() && clock_type::now() < deadline) {
		if (ready_events(terminal, POLLOUT, 10) > 0) {
			long n = write_some(terminal, keys, 4096);
			if (n < 0)
				return;
			keys.remove_prefix(static_cast<std::size_t>(n));
		}
		drain(terminal, screen, pipe, piped, std::chrono::milliseconds(0));
	}
}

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

// Reads until the program has begun `reads` line reads in all, or has
// ended; false once the terminal has closed.
bool wait_for_reads(int terminal, terminal_run& run, int pipe, std::size_t reads)
{
	auto deadline = clock_type::now() + std::chrono::seconds(20);
	bool open = true;
	while (open && occurrences(run.screen, reading_a_line) < reads && clock_type::now() < deadline)
		open = drain(terminal, run.screen, pipe, run.piped, std::chrono::milliseconds(20));
	return open;
}

// Wine's console, which says nothing when it reads, is typed at once the
// program has answered the lines typed: a line of its own beyond their
// echo, and then quiet. Keys typed sooner would be waiting behind a line
// end, which the program reads as a pasted one. A program that answers
// nothing within 10 s is typed at anyway.
bool wait_for_answer(int terminal, terminal_run& run, int pipe, std::size_t line_ends_wanted)
{
	auto deadline = clock_type::now() + std::chrono::seconds(10);
	bool open = true;
	while (open && std::count(run.screen.begin(), run.screen.end(), '\n') < static_cast<long>(line_ends_wanted) &&
			clock_type::now() < deadline)
		open = drain(terminal, run.screen, pipe, run.piped, std::chrono::milliseconds(20));
	return open && drain(terminal, run.screen, pipe, run.piped, std::chrono::milliseconds(150));
}

} // namespace

std::size_t occurrences(const std::string& text, const std::string& part)
{
	std::size_t count = 0;
	for (std::size_t i = text.find(part); i != std::string::npos; i = text.find(part, i + 1))
		count++;
	return count;
}

terminal_run run_on_terminal(const terminal_setup& setup, const std::vector<std::string>& keys)
{
	int output[2];
	if (pipe(output) != 0)
		throw std::runtime_error("pipe");
	fcntl(output[0], F_SETFD, FD_CLOEXEC);
	winsize size = {setup.rows, setup.columns, 0, 0};
	termios initial = fresh_modes();
	std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
	if (!setup.term.empty())
		environment.push_back("TERM=" + setup.term);
	environment.insert(environment.end(), setup.environment.begin(), setup.environment.end());
	launch_options options;
	options.environment = &environment;
	options.default_signals = {SIGPIPE, SIGINT};
	// The program keeps the pipe's other end even when its output goes to
	// the terminal, so that the pipe is not hung up (always ready for poll)
	// while it runs.
	std::vector<std::pair<int, int>> copies;
	if (setup.output_to_pipe)
		copies.emplace_back(output[1], 1);
	if (setup.errors_to_pipe)
		copies.emplace_back(output[1], 2);
	if (setup.streams_closed) {
		copies.emplace_back(-1, 1);
		copies.emplace_back(-1, 2);
	}
	if (setup.echo_off)
		initial.c_lflag &= ~static_cast<tcflag_t>(ECHO);
	terminal_launch started = launch_on_terminal(program_command(), initial, size, options, copies);
	pid_t pid = started.pid;
	int terminal = started.master;
	close(output[1]);
	terminal_run run;
	auto quiet = std::chrono::milliseconds(150);
	bool open = drain(terminal, run.screen, output[0], run.piped, quiet);
	// A program with the line editor says when it waits for a line; any
	// other (a dumb terminal, Wine's console) is typed at once it is quiet.
	std::size_t reads = occurrences(run.screen, reading_a_line);
	bool says_when_reading = reads > 0;
	for (const std::string& piece : keys) {
		if (!open)
			break;
		auto line_ends_before = std::count(run.screen.begin(), run.screen.end(), '\n');
		type(terminal, piece, run.screen, output[0], run.piped);
		if (says_when_reading) {
			reads += line_ends(piece);
			open = wait_for_reads(terminal, run, output[0], reads);
		} else if (testing_windows_program() && line_ends(piece) > 0) {
			auto wanted = static_cast<std::size_t>(line_ends_before) + line_ends(piece) + 1;
			open = wait_for_answer(terminal, run, output[0], wanted);
		} else {
			open = drain(terminal, run.screen, output[0], run.piped, quiet);
		}
	}
	// The last piece should end the program; one that waits on is stopped.
	auto deadline = clock_type::now() + std::chrono::seconds(60);
	while (open && clock_type::now() < deadline)
		open = drain(terminal, run.screen, output[0], run.piped, std::chrono::seconds(1));
	if (open)
		kill(pid, SIGKILL);
	read_all_there_is(output[0], run.piped);
	close(output[0]);
	// The master shares the terminal's settings with the program's side.
	termios final {};
	run.modes_kept = tcgetattr(terminal, &final) == 0 && same_modes(initial, final);
	close(terminal);
	run.status = wait_for_exit(pid);
	return run;
}
