// Times pastes into the calculator through a pseudo-terminal: 100000 values
// at choice 14 beside a program that only echoes the paste (raw_echo, the
// least a paste can cost there) and beside GNU readline (python3's
// input()), then one line of 10 MB at choice 14, through a terminal and
// through a pipe, with the child's peak resident memory.
// Usage: quenmira_paste_bench path/to/quenmira
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/launcher.h"
#include "support/terminal_driver.h"

namespace {

using steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The texts are matched as a UTF-8 terminal shows them.
static_assert(sizeof("请") == 4, "the texts must be compiled as UTF-8");

constexpr std::string_view menu_prompt = "请选择功能：";
constexpr std::string_view list_prompt = "请输入：";
constexpr std::string_view answer_start = "以升序排列输入的结果是：";
constexpr std::string_view paste_mode_on = "\x1b[?2004h";
constexpr std::string_view paste_mode_off = "\x1b[?2004l";
constexpr std::string_view paste_start = "\x1b[200~";
constexpr std::string_view paste_end = "\x1b[201~";
constexpr std::string_view readline_script =
	"import readline, sys; line = input(); print(\"got\", len(line.split()))";
constexpr auto time_limit = std::chrono::seconds(120);
// The 10 MB line takes under half a second; a reader that takes it in
// time growing faster than its length is given this long before it is
// called stuck.
constexpr auto paste_time_limit = std::chrono::seconds(60);
// Output that stops this long, the terminal out of canonical mode, means
// a line editor waits; a program that leaves the line discipline's own
// editing on is given longer.
constexpr auto settle_time = milliseconds(300);
constexpr auto canonical_settle_time = milliseconds(2000);
// An answer other than the sorted list is taken as complete after this.
constexpr auto answer_quiet_time = milliseconds(1000);
constexpr int list_values = 100000;
constexpr std::size_t big_line_bytes = 10'000'000;
constexpr int runs = 3;
// What the calculator may take for the paste, in times the raw echo's: it
// parses, sorts and writes the list too, about as much again.
constexpr double echo_ratio_goal = 3;
// Output kept while searching, beyond the text searched for: enough to
// show what came last.
constexpr std::size_t kept_output = 4096;

const std::vector<std::string> child_environment = {"LANG=C.UTF-8", "TERM=xterm", "PATH=/usr/bin:/bin"};

struct child {
	std::string name;
	pid_t pid = -1;
	// The terminal's master side, or the pipe into the child's input.
	int fd = -1;
	// Output read and not yet consumed by a search.
	std::string output;
	std::size_t read_total = 0;
	std::size_t written = 0;
	std::size_t to_write = 0;
	steady::time_point last_read = steady::now();
	// False for a pipe: its output is not ours to read.
	bool reading = true;
	bool hung_up = false;
	// Bracketed paste as the program last switched it, and the bytes that
	// may begin a switch split between reads.
	bool paste_mode = false;
	std::string mode_tail;
	bool reaped = false;
	int status = 0;
	rusage usage{};
};

double seconds_between(steady::time_point from, steady::time_point to)
{
	return std::chrono::duration<double>(to - from).count();
}

std::string resolve(const std::string& program)
{
	if (program.find('/') != std::string::npos)
		return program;
	for (const char* folder : {"/usr/bin/", "/bin/"}) {
		std::string path = folder + program;
		if (access(path.c_str(), X_OK) == 0)
			return path;
	}
	return program;
}

// A child started by posix_spawn runs in this process's memory until its
// exec, and wait4 counts the peak of that memory with the child's.
// Reset to what this process holds now, the peak counts as after a fork.
void forget_own_peak_memory()
{
	if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
		std::fputs("5", f);
		std::fclose(f);
	}
}

// The command with its program found, in the children's environment.
launch_options child_options(std::vector<std::string>& command)
{
	command[0] = resolve(command[0]);
	forget_own_peak_memory();
	launch_options options;
	options.environment = &child_environment;
	return options;
}

child start_on_terminal(const std::string& name, std::vector<std::string> command)
{
	child c;
	c.name = name;
	launch_options options = child_options(command);
	try {
		terminal_launch started = launch_on_terminal(command, fresh_modes(), winsize{24, 80, 0, 0}, options);
		c.pid = started.pid;
		c.fd = started.master;
	} catch (const std::exception& e) {
		std::fprintf(stderr, "%s\n", e.what());
		std::exit(1);
	}
	return c;
}

// The child reads the pipe; its output goes to /dev/null.
child start_on_pipe(const std::string& name, std::vector<std::string> command)
{
	child c;
	c.name = name;
	int ends[2];
	if (pipe(ends) != 0) {
		std::perror("pipe");
		std::exit(1);
	}
	launch_options options = child_options(command);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addclose(&actions, ends[0]);
	posix_spawn_file_actions_addclose(&actions, ends[1]);
	int failed = launch(c.pid, command, actions, options);
	posix_spawn_file_actions_destroy(&actions);
	close(ends[0]);
	if (failed != 0) {
		std::fprintf(stderr, "cannot start %s: %s\n", command[0].c_str(), std::strerror(failed));
		std::exit(1);
	}
	c.fd = ends[1];
	set_nonblocking(c.fd);
	c.reading = false;
	return c;
}

bool try_reap(child& c)
{
	if (!c.reaped && wait4(c.pid, &c.status, WNOHANG, &c.usage) == c.pid)
		c.reaped = true;
	return c.reaped;
}

// Output as text, without escape sequences and control bytes other than
// line ends, so that what the program said can be shown and compared.
std::string readable(std::string_view bytes)
{
	std::string text;
	for (std::size_t i = 0; i < bytes.size(); ++i) {
		char b = bytes[i];
		if (b == '\x1b') {
			if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
				i += 2;
				while (i < bytes.size() && (bytes[i] < '@' || bytes[i] > '~'))
					++i;
			}
			continue;
		}
		if (b == '\n' || (static_cast<unsigned char>(b) >= ' ' && b != '\x7f'))
			text += b;
	}
	return text;
}

std::string last_line(std::string_view bytes)
{
	std::string text = readable(bytes);
	while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
		text.pop_back();
	std::size_t start = text.rfind('\n');
	text.erase(0, start == std::string::npos ? 0 : start + 1);
	if (text.size() > 160)
		text = "..." + text.substr(text.size() - 160);
	return text;
}

std::string how_it_ended(const child& c)
{
	if (WIFSIGNALED(c.status))
		return "signal " + std::to_string(WTERMSIG(c.status));
	return "exit status " + std::to_string(WEXITSTATUS(c.status));
}

[[noreturn]] void give_up(child& c, const std::string& what)
{
	std::printf("%s: %s (%zu of %zu bytes written, %zu bytes read%s); last output: \"%s\"\n",
		c.name.c_str(), what.c_str(), c.written, c.to_write, c.read_total,
		try_reap(c) ? (", then it ended: " + how_it_ended(c)).c_str() : "", last_line(c.output).c_str());
	if (!c.reaped) {
		kill(c.pid, SIGKILL);
		waitpid(c.pid, &c.status, 0);
	}
	std::exit(1);
}

// Follows the program's switches of bracketed paste, as a terminal does.
void note_paste_mode(child& c, std::string_view chunk)
{
	std::string seen = c.mode_tail;
	seen.append(chunk);
	std::size_t on = seen.rfind(paste_mode_on);
	std::size_t off = seen.rfind(paste_mode_off);
	if (on != std::string::npos || off != std::string::npos)
		c.paste_mode = on != std::string::npos && (off == std::string::npos || on > off);
	std::size_t tail = std::min(seen.size(), paste_mode_on.size() - 1);
	c.mode_tail = seen.substr(seen.size() - tail);
}

void read_available(child& c)
{
	for (;;) {
		std::size_t before = c.output.size();
		read_outcome r = read_some(c.fd, c.output);
		if (r == read_outcome::read) {
			std::string_view chunk = std::string_view(c.output).substr(before);
			note_paste_mode(c, chunk);
			c.read_total += chunk.size();
			c.last_read = steady::now();
			continue;
		}
		// A terminal whose every slave side closed reads as EIO.
		if (r == read_outcome::closed)
			c.hung_up = true;
		return;
	}
}

// Writes `data` while reading whatever the child writes, so that neither
// side blocks, until all is written and `done` holds. `done` is asked all
// along, so that it can drop output it no longer needs; what it found must
// stay found. False on time-out, a failed write, or an end without `done`.
template <typename Done>
bool exchange(child& c, std::string_view data, steady::time_point deadline, Done done)
{
	c.written = 0;
	c.to_write = data.size();
	for (;;) {
		bool finished = done(c);
		if (finished && c.written == data.size())
			return true;
		auto now = steady::now();
		if (now >= deadline)
			return false;
		short events = 0;
		if (c.reading && !c.hung_up)
			events |= POLLIN;
		if (c.written < data.size())
			events |= POLLOUT;
		if (events == 0) {
			// Nothing more can come; only the end of the child can.
			if (try_reap(c))
				return done(c);
			usleep(1000);
			continue;
		}
		// Short polls, so that quiet is noticed.
		auto wait = std::min(std::chrono::duration_cast<milliseconds>(deadline - now), milliseconds(20));
		int ready = ready_events(c.fd, events, static_cast<int>(wait.count()) + 1);
		if (ready < 0)
			return false;
		if ((events & POLLIN) && (ready & (POLLIN | POLLHUP | POLLERR)))
			read_available(c);
		if ((events & POLLOUT) && (ready & (POLLOUT | POLLHUP | POLLERR))) {
			long n = write_some(c.fd, data.substr(c.written));
			if (n < 0)
				return false;
			c.written += static_cast<std::size_t>(n);
		}
	}
}

// Consumes the output up to the end of `text` once it came; otherwise
// drops what can no longer be part of it.
bool found(child& c, std::string_view text)
{
	std::size_t at = c.output.find(text);
	if (at != std::string::npos) {
		c.output.erase(0, at + text.size());
		return true;
	}
	std::size_t keep = kept_output + text.size();
	if (c.output.size() > 2 * keep)
		c.output.erase(0, c.output.size() - keep);
	return false;
}

// The line up to the next line end, without it, once it came.
bool found_line(child& c, std::string& line)
{
	std::size_t end = c.output.find('\n');
	if (end == std::string::npos)
		return false;
	line.assign(c.output, 0, end);
	if (!line.empty() && line.back() == '\r')
		line.pop_back();
	c.output.erase(0, end + 1);
	return true;
}

bool quiet_for(const child& c, milliseconds time)
{
	return steady::now() - c.last_read >= time;
}

// The slave's mode, read through the master as Linux allows.
bool reads_raw(const child& c)
{
	termios mode{};
	return tcgetattr(c.fd, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
}

bool waits_for_input(const child& c)
{
	return (quiet_for(c, settle_time) && reads_raw(c)) || quiet_for(c, canonical_settle_time);
}

// Waits until the program waits for input: it turns bracketed paste on,
// or goes quiet. Input typed earlier could meet the terminal still in
// canonical mode, which holds at most 4095 bytes of a line.
void settle(child& c, steady::time_point deadline)
{
	bool turned_on = false;
	bool ready = exchange(c, "", deadline, [&](child& d) {
		turned_on = turned_on || found(d, paste_mode_on);
		return turned_on || waits_for_input(d);
	});
	if (!ready)
		give_up(c, "did not settle");
}

void wait_for_prompt(child& c, std::string_view prompt)
{
	auto deadline = steady::now() + time_limit;
	bool seen = false;
	if (!exchange(c, "", deadline, [&](child& d) { return seen = seen || found(d, prompt); }))
		give_up(c, "no prompt \"" + std::string(prompt) + "\"");
	settle(c, deadline);
}

std::string bracketed(std::string_view line)
{
	std::string paste;
	paste.reserve(line.size() + 20);
	paste.append(paste_start).append(line).append(paste_end).append("\r");
	return paste;
}

bool wait_for_exit(child& c, milliseconds limit)
{
	auto deadline = steady::now() + limit;
	exchange(c, "", deadline, [](child& d) { return try_reap(d); });
	while (!try_reap(c) && steady::now() < deadline)
		usleep(1000);
	return c.reaped;
}

std::string ended_after_zeros(const child& c, int zeros)
{
	return how_it_ended(c) + " after " + std::to_string(zeros) + " x \"0\"";
}

// Answers "0" until the calculator ends; it may ask again after a list.
// Hangs up if it does not end. Says how it ended.
std::string end_calculator(child& c)
{
	auto settled = [](child& d) { return try_reap(d) || waits_for_input(d); };
	for (int zeros = 0; zeros < 3; ++zeros) {
		if (!exchange(c, "", steady::now() + time_limit, settled))
			give_up(c, "did not settle before \"0\"");
		if (c.reaped)
			return ended_after_zeros(c, zeros);
		// A write fails if the program ended meanwhile.
		if (!exchange(c, "0\r", steady::now() + time_limit, settled) && !wait_for_exit(c, milliseconds(200)))
			give_up(c, "no answer to \"0\"");
		if (wait_for_exit(c, milliseconds(200)))
			return ended_after_zeros(c, zeros + 1);
	}
	close(c.fd);
	c.fd = -1;
	c.hung_up = true;
	if (!wait_for_exit(c, milliseconds(5000)))
		give_up(c, "did not end after a hang-up");
	return ended_after_zeros(c, 3) + " and a hang-up";
}

void close_child(child& c)
{
	if (c.fd >= 0)
		close(c.fd);
	c.fd = -1;
	if (!c.reaped) {
		kill(c.pid, SIGKILL);
		waitpid(c.pid, &c.status, 0);
	}
}

double peak_megabytes(const child& c)
{
	// ru_maxrss counts kibibytes.
	return static_cast<double>(c.usage.ru_maxrss) * 1024.0 / 1e6;
}

std::string descending_values()
{
	std::string line;
	for (int v = list_values; v >= 1; --v) {
		line += std::to_string(v);
		if (v > 1)
			line += ' ';
	}
	return line;
}

std::string sorted_answer()
{
	std::string answer;
	for (int v = 1; v <= list_values; ++v)
		answer += std::to_string(v) + ".000000 ";
	return answer;
}

// Numbers all the way: "1 1 ... 1 11", exactly `bytes` long.
std::string big_line(std::size_t bytes)
{
	std::string line;
	line.reserve(bytes);
	while (line.size() + 4 <= bytes)
		line += "1 ";
	line.append(bytes - line.size(), '1');
	return line;
}

// Starts the calculator and brings it to the list prompt of choice 14.
child calculator_at_list(const std::string& program)
{
	child c = start_on_terminal("quenmira", {program});
	wait_for_prompt(c, menu_prompt);
	if (!exchange(c, "14\r", steady::now() + time_limit, [](child&) { return true; }))
		give_up(c, "could not type \"14\"");
	wait_for_prompt(c, list_prompt);
	return c;
}

// What a terminal sends for a pasted line: within the markers only when
// the program turned bracketed paste on.
std::string pasted(const child& c, std::string_view line)
{
	return c.paste_mode ? bracketed(line) : std::string(line) + "\r";
}

struct answer {
	// The sorted list's line came; else another answer.
	bool listed = false;
	// The list after its label, or the last line of the other answer.
	std::string text;
	double seconds = 0;
};

// Pastes `line` and waits for the answer: the sorted list's line read to
// its end, or other output after the paste and then quiet. Timed from the
// first byte written to the answer's last byte.
answer paste_into_calculator(child& c, std::string_view line)
{
	std::string paste = pasted(c, line);
	answer a;
	bool at_list = false;
	std::size_t read_before_end = 0;
	auto start = steady::now();
	bool came = exchange(c, paste, start + paste_time_limit, [&](child& d) {
		at_list = at_list || found(d, answer_start);
		a.listed = a.listed || (at_list && found_line(d, a.text));
		if (d.written < d.to_write)
			read_before_end = d.read_total;
		bool other = !at_list && d.read_total > read_before_end && quiet_for(d, answer_quiet_time);
		return a.listed || other;
	});
	if (!came)
		give_up(c, "no answer within the time limit");
	a.seconds = seconds_between(start, a.listed ? steady::now() : c.last_read);
	if (!a.listed)
		a.text = last_line(c.output);
	return a;
}

const char* paste_kind(bool paste_mode)
{
	return paste_mode ? "bracketed paste" : "no bracketed paste, the line typed";
}

double time_calculator_paste(const std::string& program, std::string_view line, const std::string& expected)
{
	child c = calculator_at_list(program);
	bool paste_mode = c.paste_mode;
	answer a = paste_into_calculator(c, line);
	if (!a.listed)
		give_up(c, "answered \"" + a.text + "\"");
	std::string list = readable(a.text);
	if (list != expected)
		give_up(c, "a wrong list of " + std::to_string(list.size()) + " bytes: \"" + last_line(list) + "\"");
	std::printf("  quenmira: %.3f s (%s, %s)\n", a.seconds, paste_kind(paste_mode), end_calculator(c).c_str());
	close_child(c);
	return a.seconds;
}

double time_readline_paste(std::string_view line)
{
	child c = start_on_terminal("readline", {"python3", "-c", std::string(readline_script)});
	settle(c, steady::now() + time_limit);
	bool paste_mode = c.paste_mode;
	// Within the markers even if readline did not turn bracketed paste on:
	// it binds them all the same.
	std::string paste = bracketed(line);
	std::string expected = "got " + std::to_string(list_values);
	auto start = steady::now();
	bool got = false;
	bool answered = exchange(c, paste, start + time_limit, [&](child& d) { return got = got || found(d, expected); });
	auto end = steady::now();
	if (!answered)
		give_up(c, "no \"" + expected + "\" within the time limit");
	if (!wait_for_exit(c, milliseconds(5000)))
		give_up(c, "did not end");
	std::printf("  readline: %.3f s (bracketed paste %s, the markers sent)\n", seconds_between(start, end),
		paste_mode ? "turned on" : "never turned on");
	close_child(c);
	return seconds_between(start, end);
}

// The paste echoed by raw_echo, timed as the calculator's answer is: from
// the first byte written to the last byte of the echo read.
double time_raw_echo_paste(std::string_view line)
{
	child c = start_on_terminal("raw echo", {RAW_ECHO_PATH});
	settle(c, steady::now() + time_limit);
	if (!c.paste_mode)
		give_up(c, "did not turn bracketed paste on");
	std::string paste = bracketed(line);
	// Echoed up to and with the end marker; the Enter after it is not.
	std::string_view echo = std::string_view(paste).substr(0, paste.size() - 1);
	std::size_t read_before = c.read_total;
	auto start = steady::now();
	bool echoed = exchange(
		c, paste, start + time_limit, [&](child& d) { return d.read_total - read_before >= echo.size(); });
	auto end = steady::now();
	if (!echoed)
		give_up(c, "no whole echo within the time limit");
	if (std::string_view(c.output).substr(0, echo.size()) != echo)
		give_up(c, "echoed other bytes than the paste");
	if (!wait_for_exit(c, milliseconds(5000)) || how_it_ended(c) != "exit status 0")
		give_up(c, "did not end well");
	std::printf("  raw echo: %.3f s\n", seconds_between(start, end));
	close_child(c);
	return seconds_between(start, end);
}

double median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	std::size_t n = values.size();
	return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs a program with its output and errors into `output`; true if it
// ended with status 0.
bool run_quietly(std::vector<std::string> command, std::string& output)
{
	int ends[2];
	if (pipe(ends) != 0)
		return false;
	launch_options options = child_options(command);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
	posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
	posix_spawn_file_actions_addclose(&actions, ends[0]);
	posix_spawn_file_actions_addclose(&actions, ends[1]);
	pid_t pid = -1;
	int failed = launch(pid, command, actions, options);
	posix_spawn_file_actions_destroy(&actions);
	close(ends[1]);
	if (failed == 0)
		read_all_there_is(ends[0], output);
	close(ends[0]);
	return failed == 0 && ::wait_for_exit(pid) == 0;
}

void paste_beside_references(const std::string& program)
{
	std::string line = descending_values();
	std::string expected = sorted_answer();
	std::string version;
	bool have_readline = run_quietly(
		{"python3", "-c", "import readline; print(getattr(readline, '_READLINE_LIBRARY_VERSION', '?'))"}, version);
	std::printf("paste of %d values at choice 14, a line of %zu bytes:\n", list_values, line.size());
	std::vector<double> calculator_times;
	std::vector<double> echo_times;
	std::vector<double> readline_times;
	for (int run = 0; run < runs; ++run) {
		calculator_times.push_back(time_calculator_paste(program, line, expected));
		echo_times.push_back(time_raw_echo_paste(line));
		if (have_readline)
			readline_times.push_back(time_readline_paste(line));
	}
	double calculator = median(calculator_times);
	double echo = median(echo_times);
	double best_calculator = *std::min_element(calculator_times.begin(), calculator_times.end());
	double best_echo = *std::min_element(echo_times.begin(), echo_times.end());
	std::printf("paste of %d values: quenmira %.3f s, raw echo %.3f s, ratio %.1f, goal at most %.0f "
		    "(medians of %d; best %.3f s and %.3f s, ratio %.1f)\n",
		list_values, calculator, echo, calculator / echo, echo_ratio_goal, runs, best_calculator, best_echo,
		best_calculator / best_echo);
	if (!have_readline) {
		std::printf("readline skipped: python3 -c 'import readline' failed: %s\n", last_line(version).c_str());
		std::printf("paste of %d values: quenmira %.3f s\n", list_values, calculator);
		return;
	}
	double reference = median(readline_times);
	while (!version.empty() && version.back() == '\n')
		version.pop_back();
	std::printf("paste of %d values: quenmira %.3f s, readline %s %.3f s, ratio %.3f (medians of %d)\n",
		list_values, calculator, version.c_str(), reference, calculator / reference, runs);
}

struct big_result {
	double seconds = 0;
	double peak = 0;
	std::string answer;
};

big_result big_line_on_terminal(const std::string& program, const std::string& line)
{
	child c = calculator_at_list(program);
	bool paste_mode = c.paste_mode;
	answer a = paste_into_calculator(c, line);
	big_result r;
	r.seconds = a.seconds;
	r.answer = a.listed ? std::string(answer_start) + " and " + std::to_string(a.text.size()) + " bytes"
			    : "\"" + a.text + "\"";
	r.answer += std::string(" (") + paste_kind(paste_mode) + ", " + end_calculator(c) + ")";
	close_child(c);
	r.peak = peak_megabytes(c);
	return r;
}

big_result big_line_on_pipe(const std::string& program, const std::string& line)
{
	child c = start_on_pipe("quenmira on a pipe", {program});
	std::string session = "14\n" + line + "\n0\n";
	auto start = steady::now();
	if (!exchange(c, session, start + time_limit, [](child&) { return true; }))
		give_up(c, "could not write the session");
	close(c.fd);
	c.fd = -1;
	c.hung_up = true;
	if (!wait_for_exit(c, std::chrono::duration_cast<milliseconds>(time_limit)))
		give_up(c, "did not end");
	big_result r;
	r.seconds = seconds_between(start, steady::now());
	r.peak = peak_megabytes(c);
	r.answer = how_it_ended(c);
	return r;
}

void big_paste(const std::string& program)
{
	std::string line = big_line(big_line_bytes);
	double megabytes = static_cast<double>(line.size()) / 1e6;
	std::printf("%.0f MB line at choice 14 (%zu bytes of \"1 \"...):\n", megabytes, line.size());
	big_result terminal = big_line_on_terminal(program, line);
	std::printf("  terminal answered %s\n", terminal.answer.c_str());
	big_result piped = big_line_on_pipe(program, line);
	std::printf("  pipe: %s\n", piped.answer.c_str());
	std::printf("%.0f MB line: terminal %.3f s, %.1f MB peak (%.1f times the line); pipe %.3f s, %.1f MB\n",
		megabytes, terminal.seconds, terminal.peak, terminal.peak / megabytes, piped.seconds, piped.peak);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: %s path/to/quenmira\n", argv[0]);
		return 2;
	}
	// A child that ends early makes a failed write, not the end of this one.
	signal(SIGPIPE, SIG_IGN);
	setvbuf(stdout, nullptr, _IOLBF, 0);
	std::string program = argv[1];
	paste_beside_references(program);
	big_paste(program);
	return 0;
}
