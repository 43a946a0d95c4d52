// A program on a pseudo-terminal of its own, driven from our side without
// ever blocking it: the terminal opened and the program started on it as
// forkpty starts a shell, keys written as far as the terminal takes them,
// its output read as far as it has come.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include "support/launcher.h"

// The settings a new pseudo-terminal has.
termios fresh_modes();
bool same_modes(const termios& a, const termios& b);

// Both sides of a new pseudo-terminal, each closed on exec, ours
// non-blocking, and the path of the program's side.
struct terminal_pair {
	int master = -1;
	int slave = -1;
	std::string path;
};
// Of `modes` (those of a new one where null) and `size`; throws when it
// cannot.
terminal_pair open_terminal_pair(const termios* modes, const winsize& size);

// A program started on a pseudo-terminal, and our side of it (not passed
// on to programs started later). Our side is non-blocking: a write that
// does not fit would wait for the program, which may itself be waiting to
// write its echo.
struct terminal_launch {
	pid_t pid;
	int master;
};

// Starts `command` on a new pseudo-terminal of `modes` and `size`, as
// forkpty starts a shell: in a session of its own, the terminal its
// controlling terminal and its standard input, output and error. Then each
// of `copies` (from, to) is duplicated onto `to`, or `to` closed where
// `from` is -1. Throws when it cannot.
terminal_launch launch_on_terminal(const std::vector<std::string>& command, const termios& modes,
	const winsize& size, launch_options options, const std::vector<std::pair<int, int>>& copies = {});

void set_nonblocking(int fd);

// What of `events` the descriptor is ready for within `timeout_ms`: 0 when
// nothing or a signal came first, -1 when poll failed.
int ready_events(int fd, short events, int timeout_ms);

enum class read_outcome { read, nothing_yet, closed };
// One read of what has come, appended to `bytes`. A terminal whose
// program's side is closed reads as closed (EIO), a pipe at its end too.
read_outcome read_some(int fd, std::string& bytes);

// Reads until the descriptor has nothing more for now, or is at its end:
// on a blocking one, all there will be.
void read_all_there_is(int fd, std::string& bytes);

// Writes what the descriptor takes now of `bytes`, at most `most` of them:
// how many, or -1 when the write failed otherwise than by being full.
long write_some(int fd, std::string_view bytes, std::size_t most = std::string_view::npos);
