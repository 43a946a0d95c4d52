#include "support/terminal_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <unistd.h>

termios fresh_modes()
{
	terminal_pair t = open_terminal_pair(nullptr, winsize{24, 80, 0, 0});
	termios modes {};
	tcgetattr(t.slave, &modes);
	close(t.master);
	close(t.slave);
	return modes;
}

bool same_modes(const termios& a, const termios& b)
{
	return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
		a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

void set_nonblocking(int fd)
{
	fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

terminal_pair open_terminal_pair(const termios* modes, const winsize& size)
{
	terminal_pair t;
	if (openpty(&t.master, &t.slave, nullptr, modes, &size) != 0)
		throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
	fcntl(t.master, F_SETFD, FD_CLOEXEC);
	set_nonblocking(t.master);
	fcntl(t.slave, F_SETFD, FD_CLOEXEC);
	char path[128] = {};
	if (ptsname_r(t.master, path, sizeof path) == 0)
		t.path = path;
	return t;
}

terminal_launch launch_on_terminal(const std::vector<std::string>& command, const termios& modes,
	const winsize& size, launch_options options, const std::vector<std::pair<int, int>>& copies)
{
	terminal_pair t = open_terminal_pair(&modes, size);
	int failed = t.path.empty() ? ENOTTY : 0;
	pid_t pid = -1;
	if (failed == 0) {
		// The first terminal a session leader opens without O_NOCTTY becomes
		// its controlling terminal, and its process group the foreground
		// one: what login_tty's TIOCSCTTY does after forkpty's fork.
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		int flags = O_RDWR | (options.nonblocking_terminal ? O_NONBLOCK : 0);
		posix_spawn_file_actions_addopen(&actions, 0, t.path.c_str(), flags, 0);
		posix_spawn_file_actions_adddup2(&actions, 0, 1);
		posix_spawn_file_actions_adddup2(&actions, 0, 2);
		for (const auto& [from, to] : copies) {
			if (from < 0)
				posix_spawn_file_actions_addclose(&actions, to);
			else
				posix_spawn_file_actions_adddup2(&actions, from, to);
		}
		options.own_session = true;
		failed = launch(pid, command, actions, options);
		posix_spawn_file_actions_destroy(&actions);
	}
	// Held open until the program has its own, so that the terminal keeps
	// its settings and never looks hung up in between.
	close(t.slave);
	if (failed != 0) {
		close(t.master);
		throw std::runtime_error("cannot start " + command.front() + " on a terminal: " + std::strerror(failed));
	}
	return {pid, t.master};
}

int ready_events(int fd, short events, int timeout_ms)
{
	pollfd p = {fd, events, 0};
	int ready = poll(&p, 1, timeout_ms);
	if (ready < 0)
		return errno == EINTR ? 0 : -1;
	return ready == 0 ? 0 : p.revents;
}

read_outcome read_some(int fd, std::string& bytes)
{
	char chunk[65536];
	for (;;) {
		ssize_t n = read(fd, chunk, sizeof chunk);
		if (n > 0) {
			bytes.append(chunk, static_cast<std::size_t>(n));
			return read_outcome::read;
		}
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
			return read_outcome::nothing_yet;
		return read_outcome::closed;
	}
}

void read_all_there_is(int fd, std::string& bytes)
{
	while (read_some(fd, bytes) == read_outcome::read) {
	}
}

long write_some(int fd, std::string_view bytes, std::size_t most)
{
	for (;;) {
		ssize_t n = write(fd, bytes.data(), std::min(bytes.size(), most));
		if (n >= 0)
			return static_cast<long>(n);
		if (errno == EINTR)
			continue;
		return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
	}
}
