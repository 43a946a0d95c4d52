#include "support/tmux_session.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <spawn.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "support/launcher.h"
#include "support/terminal_driver.h"

namespace {

const char* const session_name = "display";

struct tmux_result {
	int status;
	std::string output;
};

std::string read_all(int fd)
{
	std::string text;
	read_all_there_is(fd, text);
	return text;
}

std::string errors_file(const tmux_session& s)
{
	return s.folder + "/errors";
}

std::string read_file(const std::string& path)
{
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return {};
	std::string text = read_all(fd);
	close(fd);
	return text;
}

// Every client talks to this session's server alone, and starts it with an
// environment of its own: nothing of the caller's terminal or tmux.
tmux_result run_tmux(const tmux_session& s, std::vector<std::string> arguments)
{
	std::vector<std::string> argv = {QUENMIRA_TMUX, "-u", "-S", s.folder + "/socket", "-f", "/dev/null"};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "HOME=" + s.folder,
		"SHELL=/bin/sh", "PS1=$ ", "HISTFILE="};
	int out[2];
	if (pipe2(out, O_CLOEXEC) != 0)
		throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, out[1], 1);
	posix_spawn_file_actions_addopen(&actions, 2, errors_file(s).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
	launch_options options;
	options.environment = &environment;
	pid_t pid = 0;
	int failed = launch(pid, argv, actions, options);
	posix_spawn_file_actions_destroy(&actions);
	close(out[1]);
	if (failed != 0) {
		close(out[0]);
		throw std::runtime_error(std::string("cannot run tmux: ") + std::strerror(failed));
	}
	tmux_result r{0, read_all(out[0])};
	close(out[0]);
	r.status = wait_for_exit(pid);
	return r;
}

std::string tmux(const tmux_session& s, std::vector<std::string> arguments)
{
	std::string command;
	for (const std::string& a : arguments)
		command += " " + a;
	tmux_result r = run_tmux(s, std::move(arguments));
	if (r.status != 0)
		throw std::runtime_error("tmux" + command + " failed: " + read_file(errors_file(s)));
	return r.output;
}

// A tmux server is a daemon of its own, which outlives a test that is
// killed (by ctest's time-out, or --stop-on-failure) before its destructor
// could end it. So a watchdog outside the test's process group and tree
// waits on a pipe that the test alone holds open: when the pipe ends
// without the line that the destructor writes, the test is gone, however it
// went, and the watchdog ends the server and removes the folder.
void start_watchdog(tmux_session& s)
{
	int p[2];
	if (pipe2(p, O_CLOEXEC) != 0)
		throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
	// The pipe on descriptor 3: a command started with & in sh reads
	// /dev/null unless it says otherwise. The sh ends at once, leaving the
	// watchdog to init, so that a kill of the test's process tree misses it.
	std::vector<std::string> command = {"/bin/sh", "-c",
		"(if ! read -r line; then \"$1\" -S \"$2/socket\" kill-server; rm -rf \"$2\"; fi) <&3 3<&- &",
		"sh", QUENMIRA_TMUX, s.folder};
	std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, p[0], 3);
	launch_options options;
	options.environment = &environment;
	options.own_session = true;
	pid_t pid = 0;
	int failed = launch(pid, command, actions, options);
	posix_spawn_file_actions_destroy(&actions);
	close(p[0]);
	if (failed != 0) {
		close(p[1]);
		throw std::runtime_error(std::string("cannot start the tmux watchdog: ") + std::strerror(failed));
	}
	wait_for_exit(pid);
	s.watchdog = p[1];
}

std::string hex_byte(unsigned char c)
{
	char digits[3];
	std::snprintf(digits, sizeof digits, "%02x", c);
	return digits;
}

std::vector<std::string> lines_of(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

// The first line: "height width cursor_x cursor_y dead [status]"; then the
// rows as shown, exactly `height` of them; then the rows joined.
pane_view parse_view(const std::string& output)
{
	std::vector<std::string> lines = lines_of(output);
	if (lines.empty())
		throw std::runtime_error("tmux told nothing of the pane");
	pane_view v;
	std::istringstream header(lines[0]);
	std::size_t height = 0;
	int dead = 0;
	header >> height >> v.width >> v.cursor_x >> v.cursor_y >> dead;
	v.dead = dead != 0;
	if (!(header >> v.status))
		v.status = -1;
	if (lines.size() < 1 + height)
		throw std::runtime_error("tmux showed fewer rows than the pane has:\n" + output);
	v.rows.assign(lines.begin() + 1, lines.begin() + 1 + static_cast<std::ptrdiff_t>(height));
	for (std::size_t i = 1 + height; i < lines.size(); i++)
		v.text += lines[i] + "\n";
	return v;
}

} // namespace

bool operator==(const pane_view& a, const pane_view& b)
{
	return a.rows == b.rows && a.text == b.text && a.width == b.width && a.cursor_x == b.cursor_x &&
		a.cursor_y == b.cursor_y && a.dead == b.dead && a.status == b.status;
}

keystroke typed(std::string text)
{
	return {keystroke::text, std::move(text)};
}

keystroke key(std::string name, int times)
{
	return {keystroke::key, std::move(name), times};
}

keystroke raw(std::string bytes)
{
	return {keystroke::bytes, std::move(bytes)};
}

tmux_session::~tmux_session()
{
	if (folder.empty())
		return;
	try {
		run_tmux(*this, {"kill-server"});
	} catch (const std::exception&) {
		// Nothing more can be done here; the folder goes all the same.
	}
	std::error_code ignored;
	std::filesystem::remove_all(folder, ignored);
	// The watchdog is told that all is done, and leaves a folder of the
	// same name, made since, alone.
	if (watchdog >= 0) {
		ssize_t told = write(watchdog, "\n", 1);
		(void)told;
		close(watchdog);
	}
}

std::string shell_words(const std::vector<std::string>& words)
{
	std::string command;
	for (const std::string& word : words) {
		if (!command.empty())
			command += ' ';
		command += '\'';
		for (char c : word)
			command += c == '\'' ? std::string("'\\''") : std::string(1, c);
		command += '\'';
	}
	return command;
}

void start_session(tmux_session& s, const std::vector<std::string>& command, int columns, int rows)
{
	char folder[] = "/tmp/quenmira-display-XXXXXX";
	if (mkdtemp(folder) == nullptr)
		throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
	s.folder = folder;
	start_watchdog(s);
	// The pane stays once the program has ended, so that its last screen
	// and its exit status can still be read.
	tmux(s, {"set-option", "-g", "status", "off", ";", "set-option", "-g", "remain-on-exit", "on", ";",
		"new-session", "-d", "-s", session_name, "-x", std::to_string(columns), "-y", std::to_string(rows),
		"--", "exec " + shell_words(command)});
	s.server = std::stoi(tmux(s, {"display-message", "-p", "#{pid}"}));
}

void send_keys(tmux_session& s, const std::vector<keystroke>& keys)
{
	for (const keystroke& k : keys) {
		std::vector<std::string> arguments = {"send-keys", "-t", session_name, "-N", std::to_string(k.times)};
		if (k.how == keystroke::text)
			arguments.insert(arguments.end(), {"-l", "--", k.what});
		else if (k.how == keystroke::key)
			arguments.insert(arguments.end(), {"--", k.what});
		else {
			arguments.insert(arguments.end(), {"-H", "--"});
			for (char c : k.what)
				arguments.push_back(hex_byte(static_cast<unsigned char>(c)));
		}
		tmux(s, arguments);
	}
}

void paste(tmux_session& s, const std::string& text)
{
	tmux(s, {"set-buffer", "-b", "display", "--", text, ";", "paste-buffer", "-p", "-d", "-b", "display", "-t",
		session_name});
}

void resize(tmux_session& s, int columns)
{
	tmux(s, {"resize-window", "-t", session_name, "-x", std::to_string(columns)});
}

// One client's commands run together in the server, so the rows, the
// joined text and the cursor belong to the same moment.
pane_view look(tmux_session& s)
{
	pane_view v = parse_view(tmux(s, {"display-message", "-p", "-t", session_name,
		"#{pane_height} #{pane_width} #{cursor_x} #{cursor_y} #{pane_dead} #{pane_dead_status}", ";",
		"capture-pane", "-p", "-t", session_name, ";", "capture-pane", "-p", "-J", "-t", session_name}));
	// Debian's tmux, built with libutempter, misses a pane's SIGCHLD that
	// comes while utempter's own handler is in; told again, it reaps the
	// program and learns its status.
	if (v.dead && v.status < 0 && s.server > 0)
		kill(s.server, SIGCHLD);
	return v;
}

pane_view wait_for_screen(tmux_session& s, const std::function<bool(const pane_view&)>& shown,
	std::chrono::milliseconds timeout)
{
	using clock_type = std::chrono::steady_clock;
	const auto poll_interval = std::chrono::milliseconds(25);
	const auto still_for = std::chrono::milliseconds(300);
	auto deadline = clock_type::now() + timeout;
	pane_view last = look(s);
	auto unchanged_since = clock_type::now();
	for (;;) {
		auto now = clock_type::now();
		if (shown(last) && now - unchanged_since >= still_for)
			return last;
		if (now > deadline)
			return last;
		std::this_thread::sleep_for(poll_interval);
		pane_view next = look(s);
		if (!(next == last)) {
			last = std::move(next);
			unchanged_since = clock_type::now();
		}
	}
}

std::string describe(const pane_view& v)
{
	std::string text = "pane " + std::to_string(v.width) + " wide, cursor at x=" + std::to_string(v.cursor_x) +
		" y=" + std::to_string(v.cursor_y) + (v.dead ? ", ended with " + std::to_string(v.status) : "") + ":\n";
	for (std::size_t y = 0; y < v.rows.size(); y++) {
		std::string number = std::to_string(y);
		text += std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number +
			(static_cast<long>(y) == v.cursor_y ? ">|" : " |") + v.rows[y] + "\n";
	}
	return text;
}
