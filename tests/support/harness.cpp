/*
 * Starts the program under test with pipes for its standard streams and collects what it writes.
 * Whole sessions go through run_session, which feeds and drains in one poll loop; stepwise tests
 * start a live_program, alternate wait_for and send, and end with finish_program. The command
 * comes from two file-level variables that take_program_argument sets, so arguments must be taken
 * before the first start.
 */
#include "support/harness.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// The message is made from errno, so this must directly follow the call it checks.
void check(bool ok, const char* what)
{
	if (!ok)
		throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The most resident memory the running program has held so far (VmHWM), in
// KB; 0 once it has gone.
long peak_memory_kb(pid_t pid)
{
	std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
	if (f == nullptr)
		return 0;
	long kb = 0;
	char line[256];
	// A process that has exited but not been waited for has no VmHWM line, and kb then stays 0.
	while (std::fgets(line, sizeof line, f) != nullptr)
		if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
			break;
	std::fclose(f);
	return kb;
}

} // namespace

namespace {

// The program under test, and the emulator that runs it with its own
// arguments, if any: one word each, so that blanks in paths do no harm.
std::string program = QUENMIRA_PROGRAM_PATH;
std::vector<std::string> emulator;

} // namespace

std::vector<std::string> program_command()
{
	std::vector<std::string> argv = emulator;
	argv.push_back(program);
	return argv;
}

bool take_program_argument(std::string_view argument)
{
	if (argument.starts_with("--program="))
		program = argument.substr(10);
	else if (argument.starts_with("--emulator="))
		emulator.emplace_back(argument.substr(11));
	else
		return false;
	return true;
}

bool testing_windows_program()
{
	return program.ends_with(".exe");
}

bool testing_node_program()
{
	// Links are resolved first, so a link to a .cjs script counts too. A path that cannot be
	// resolved gives an empty one, and so false, not an exception.
	std::error_code error;
	return std::filesystem::canonical(program, error).extension() == ".cjs";
}

namespace {

struct spawn_setup {
	bool input_closed = false;
	bool nonblocking = false;
	const char* output_file = nullptr; // standard output, and errors to a pipe
	std::vector<std::string> arguments; // after the program's name
	int errors = -1;                    // standard error, when not inherited
};

live_program spawn_program(const spawn_setup& setup)
{
	// With SIGPIPE ignored, writing to a program that has gone fails with EPIPE instead of killing
	// the tests.
	std::signal(SIGPIPE, SIG_IGN);
	int to_child[2];
	int from_child[2];
	check(pipe(to_child) == 0 && pipe(from_child) == 0, "pipe");
	// The flag belongs to the open pipe end, not to the descriptor, so it stays with the copies
	// the program gets.
	if (setup.nonblocking)
		for (int fd : {to_child[0], from_child[1]})
			set_nonblocking(fd);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (setup.input_closed)
		posix_spawn_file_actions_addclose(&actions, 0);
	else
		posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
	if (setup.output_file != nullptr) {
		// Opened without O_CREAT, so the file must exist already. Standard error takes the pipe
		// instead, which is how run_into_file finds the error text in raw.
		posix_spawn_file_actions_addopen(&actions, 1, setup.output_file, O_WRONLY, 0);
		posix_spawn_file_actions_adddup2(&actions, from_child[1], 2);
	} else {
		posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
	}
	if (setup.errors >= 0) {
		posix_spawn_file_actions_adddup2(&actions, setup.errors, 2);
		posix_spawn_file_actions_addclose(&actions, setup.errors);
	}
	// The actions run in order, so the originals go only after they have been copied. If the
	// program kept the writing end of its own input, it would never see that input end.
	for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]})
		posix_spawn_file_actions_addclose(&actions, fd);
	std::vector<std::string> command = program_command();
	command.insert(command.end(), setup.arguments.begin(), setup.arguments.end());
	// The program starts with SIGPIPE as a shell would give it, not ignored
	// as here.
	launch_options options;
	options.default_signals = {SIGPIPE};
	pid_t pid = 0;
	// launch returns its error number; storing it in errno lets check print it.
	errno = launch(pid, command, actions, options);
	check(errno == 0, "posix_spawnp");
	posix_spawn_file_actions_destroy(&actions);
	close(to_child[0]);
	// While the tests held this writing end, reading the output would never reach its end.
	close(from_child[1]);
	return {pid, to_child[1], from_child[0], {}};
}

} // namespace

live_program start_program(bool input_closed)
{
	spawn_setup setup;
	setup.input_closed = input_closed;
	return spawn_program(setup);
}

live_program start_nonblocking_program()
{
	spawn_setup setup;
	setup.nonblocking = true;
	return spawn_program(setup);
}

int run_into_file(std::string_view input, const char* output, std::string& errors)
{
	spawn_setup setup;
	setup.output_file = output;
	live_program p = spawn_program(setup);
	// A failed write may end the program before it has read its input.
	for (std::string_view rest = input; !rest.empty();) {
		ssize_t n = write(p.input, rest.data(), rest.size());
		if (n < 0 && errno == EPIPE)
			break;
		check(n > 0, "write");
		rest.remove_prefix(static_cast<std::size_t>(n));
	}
	int status = finish_program(p);
	errors = p.raw;
	return status;
}

bool wait_for(live_program& p, std::string_view text, std::chrono::milliseconds timeout)
{
	auto deadline = std::chrono::steady_clock::now() + timeout;
	for (;;) {
		// All of raw is decoded anew each time, because a read may end between the two bytes of a
		// character.
		if (output_text(p.raw).ends_with(text))
			return true;
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - std::chrono::steady_clock::now());
		if (left.count() <= 0)
			return false;
		// A wait that ends with nothing ready goes back to the deadline test, which alone decides
		// on giving up.
		if (ready_events(p.output, POLLIN, static_cast<int>(left.count())) <= 0)
			continue;
		if (read_some(p.output, p.raw) != read_outcome::read)
			return false;
	}
}

void send(live_program& p, std::string_view text)
{
	while (!text.empty()) {
		ssize_t n = write(p.input, text.data(), text.size());
		check(n > 0, "write");
		text.remove_prefix(static_cast<std::size_t>(n));
	}
}

int finish_program(live_program& p)
{
	// The input is closed before the output is read to its end; a program still waiting for input
	// would otherwise never finish.
	close(p.input);
	if (p.output >= 0) {
		read_all_there_is(p.output, p.raw);
		close(p.output);
	}
	return wait_for_exit(p.pid);
}

namespace {

// QUENMIRA_SAVE_INPUTS names a folder that collects every input the tests
// type: a corpus of real sessions for the fuzzer.
void save_input(std::string_view input)
{
	const char* folder = std::getenv("QUENMIRA_SAVE_INPUTS");
	if (folder == nullptr)
		return;
	char name[32];
	// The name is a hash of the input, so typing the same session again overwrites its file and
	// adds none.
	std::snprintf(name, sizeof name, "/%016zx", std::hash<std::string_view>{}(input));
	if (FILE* f = std::fopen((std::string(folder) + name).c_str(), "wb")) {
		std::fwrite(input.data(), 1, input.size(), f);
		std::fclose(f);
	}
}

program_result run_session(std::string_view input, const spawn_setup& setup)
{
	live_program p = spawn_program(setup);
	// A write then takes only what fits in the pipe, and the loop can return to draining the
	// output.
	fcntl(p.input, F_SETFL, O_NONBLOCK);
	// Feed the input and drain the output together, so that neither pipe
	// fills up while the other waits.
	bool input_open = true;
	long peak = 0;
	for (;;) {
		// Sampled on each pass because the figure is gone once the program exits; max keeps that
		// final 0 from replacing the peak.
		peak = std::max(peak, peak_memory_kb(p.pid));
		if (input_open && input.empty()) {
			close(p.input);
			input_open = false;
		}
		// poll skips a descriptor of -1, so once the input is closed only the output is waited
		// for.
		pollfd fds[2] = {{p.output, POLLIN, 0}, {input_open ? p.input : -1, POLLOUT, 0}};
		check(poll(fds, 2, -1) >= 0 || errno == EINTR, "poll");
		// Only the end of the output ends the session, not the end of the input.
		if (fds[0].revents != 0 && read_some(p.output, p.raw) != read_outcome::read)
			break;
		if (input_open && fds[1].revents != 0) {
			long n = write_some(p.input, input);
			// The program no longer takes input, but what it still writes is collected.
			if (n < 0) {
				close(p.input);
				input_open = false;
			} else {
				input.remove_prefix(static_cast<std::size_t>(n));
			}
		}
	}
	if (input_open)
		close(p.input);
	close(p.output);
	program_result result;
	result.raw = std::move(p.raw);
	result.output = output_text(result.raw, &result.valid_gbk);
	result.peak_memory_kb = peak;
	result.status = wait_for_exit(p.pid);
	return result;
}

} // namespace

program_result run_program(std::string_view input)
{
	save_input(input);
	return run_session(input, spawn_setup{});
}

program_result run_with_arguments(const std::vector<std::string>& arguments, std::string_view input,
	std::string& errors)
{
	int error_pipe[2];
	check(pipe(error_pipe) == 0, "pipe");
	// Keeps the reading end out of the started program; its writing end is closed there by
	// spawn_program once copied to standard error.
	fcntl(error_pipe[0], F_SETFD, FD_CLOEXEC);
	spawn_setup setup;
	setup.arguments = arguments;
	setup.errors = error_pipe[1];
	program_result result = run_session(input, setup);
	// This copy must be closed before the read below, which would otherwise wait forever for the
	// end of the errors.
	close(error_pipe[1]);
	std::string raw;
	read_all_there_is(error_pipe[0], raw);
	close(error_pipe[0]);
	errors = without_carriage_returns(raw);
	return result;
}
