// Times a column of 10000 values pasted into the Windows program on Wine's
// console, beside a bare loop of ReadConsoleW over the same paste (each
// read one line, nothing else), and beside the same values pasted on one
// line. Each is timed from the paste's first byte to the text that follows
// its last line: the loop's "done", the program's continue question after
// the sorted list.
// Usage: quenmira_console_paste_bench WINE_SCRIPT PREFIX QUENMIRA_EXE READ_LOOP_EXE
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "support/launcher.h"
#include "support/terminal_driver.h"

namespace {

using steady = std::chrono::steady_clock;

constexpr int values = 10000;
constexpr int runs = 3;
constexpr auto time_limit = std::chrono::seconds(120);

struct console_session {
	pid_t pid = -1;
	int master = -1;
	std::string output; // as the console writes it to the terminal, UTF-8
};

std::vector<std::string> environment()
{
	const char* home = std::getenv("HOME");
	return {"LANG=C.UTF-8", "TERM=xterm", "PATH=/usr/bin:/bin", std::string("HOME=") + (home ? home : "/tmp"),
		"QUENMIRA_TERMINAL_MODES=-isig -icrnl -icanon"};
}

console_session start(const std::vector<std::string>& command)
{
	std::vector<std::string> words = environment();
	launch_options options;
	options.environment = &words;
	terminal_launch started = launch_on_terminal(command, fresh_modes(), winsize{24, 80, 0, 0}, options);
	return {started.pid, started.master, {}};
}

// Writes `keys` whole while reading what the console writes meanwhile,
// then reads until `text` has come after the output there was before.
bool type_until(console_session& s, std::string_view keys, std::string_view text)
{
	std::size_t from = s.output.size();
	auto deadline = steady::now() + time_limit;
	while (steady::now() < deadline) {
		if (!keys.empty()) {
			long n = write_some(s.master, keys);
			if (n < 0)
				return false;
			keys.remove_prefix(static_cast<std::size_t>(n));
		}
		if (keys.empty() && s.output.find(text, from) != std::string::npos)
			return true;
		short events = keys.empty() ? POLLIN : POLLIN | POLLOUT;
		if (ready_events(s.master, events, 100) & POLLIN) {
			if (read_some(s.master, s.output) == read_outcome::closed)
				return s.output.find(text, from) != std::string::npos;
		}
	}
	return false;
}

void finish(console_session& s)
{
	read_all_there_is(s.master, s.output);
	close(s.master);
	wait_for_exit(s.pid);
}

[[noreturn]] void fail(const char* what, const console_session& s)
{
	std::string tail = s.output.substr(s.output.size() - std::min<std::size_t>(s.output.size(), 400));
	std::fprintf(stderr, "%s; the console's last output:\n%s\n", what, tail.c_str());
	std::exit(1);
}

double seconds_since(steady::time_point start)
{
	return std::chrono::duration<double>(steady::now() - start).count();
}

double time_loop(const std::vector<std::string>& wine, const std::string& loop, const std::string& column)
{
	std::vector<std::string> command = wine;
	command.push_back(loop);
	command.push_back(std::to_string(values));
	console_session s = start(command);
	if (!type_until(s, "", "ready"))
		fail("the read loop did not start", s);
	auto start_time = steady::now();
	if (!type_until(s, column, "done"))
		fail("the read loop did not read the paste", s);
	double seconds = seconds_since(start_time);
	finish(s);
	return seconds;
}

// What the console wrote, without its escape sequences and line breaks,
// so that text it wrapped reads whole.
std::string plain(std::string_view bytes)
{
	std::string text;
	for (std::size_t i = 0; i < bytes.size(); i++) {
		if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
			for (i += 2; i < bytes.size() && (bytes[i] < '@' || bytes[i] > '~');)
				i++;
			continue;
		}
		if (bytes[i] != '\r' && bytes[i] != '\n')
			text += bytes[i];
	}
	return text;
}

// A run of the program, and whether the sorted list held the whole paste:
// under Wine the console can hand over a line before the rest of the paste
// has come through the terminal, which ends the list there.
struct program_run {
	double seconds;
	bool whole;
};

program_run time_program(const std::vector<std::string>& wine, const std::string& program, const std::string& paste)
{
	std::vector<std::string> command = wine;
	command.push_back(program);
	console_session s = start(command);
	if (!type_until(s, "", "请选择功能：") || !type_until(s, "14\r", "请输入："))
		fail("the program did not ask for the list", s);
	auto start_time = steady::now();
	std::size_t from = s.output.size();
	if (!type_until(s, paste, "以升序排列输入的结果是：") || !type_until(s, "", "您是否继续使用本项目"))
		fail("the program did not sort the paste", s);
	double seconds = seconds_since(start_time);
	std::string answer = plain(std::string_view(s.output).substr(from));
	std::string sorted = answer.substr(0, answer.find("您是否继续使用本项目"));
	// The largest value ends the list; the console drops the blank after it.
	bool whole = sorted.find(std::to_string(values) + ".000000") != std::string::npos;
	if (!type_until(s, "0\r", "\n"))
		fail("the program did not end", s);
	finish(s);
	return {seconds, whole};
}

// The best of the runs in which the paste was one list, with how many were
// cut short; more runs are made for those.
struct program_best {
	double seconds = 1e9;
	int whole = 0;
	int cut = 0;
};

template <class timing>
program_best best_whole_runs(timing time)
{
	program_best best;
	for (int i = 0; i < 3 * runs && best.whole < runs; i++) {
		program_run r = time();
		if (!r.whole) {
			best.cut++;
			continue;
		}
		best.whole++;
		best.seconds = std::min(best.seconds, r.seconds);
	}
	return best;
}

template <class timing>
double best_of_runs(timing time)
{
	double best = 1e9;
	for (int i = 0; i < runs; i++)
		best = std::min(best, time());
	return best;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 5) {
		std::fprintf(stderr, "usage: %s WINE_SCRIPT PREFIX QUENMIRA_EXE READ_LOOP_EXE\n", argv[0]);
		return 2;
	}
	std::vector<std::string> wine = {argv[1], "run", argv[2]};
	std::string column;
	std::string line;
	for (int i = 1; i <= values; i++) {
		column += std::to_string(i) + "\r";
		line += std::to_string(i) + (i < values ? " " : "\r");
	}
	try {
		double loop = best_of_runs([&] { return time_loop(wine, argv[4], column); });
		program_best pasted = best_whole_runs([&] { return time_program(wine, argv[3], column); });
		program_best one_line = best_whole_runs([&] { return time_program(wine, argv[3], line); });
		std::printf("%d values pasted on Wine's console, the best of %d runs:\n", values, runs);
		std::printf("  a bare ReadConsoleW loop, a line a read:  %6.2f s\n", loop);
		if (pasted.whole > 0)
			std::printf("  the program, a column at choice 14:       %6.2f s  (%.2fx the loop; goal: 1.5x at most)\n",
				pasted.seconds, pasted.seconds / loop);
		else
			std::printf("  the program, a column at choice 14:       no run had the whole paste in one list\n");
		if (one_line.whole > 0)
			std::printf("  the program, the same values on one line: %6.2f s\n", one_line.seconds);
		std::printf("  runs whose column the console cut short, not counted: %d\n", pasted.cut + one_line.cut);
	} catch (const std::exception& e) {
		std::fprintf(stderr, "%s\n", e.what());
		return 1;
	}
	return 0;
}
