// Runs a program in a real terminal emulator, tmux, as a person at a
// terminal would see it: keys sent one at a time, the screen read back row
// by row with the cursor. Each session has a tmux server of its own, so that
// tests run side by side, and no server outlives its test.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct pane_view {
	std::vector<std::string> rows; // as shown, one per row, trailing blanks dropped
	std::string text;              // wrapped rows joined, blanks kept
	long width = 0;
	long cursor_x = -1;
	long cursor_y = -1;
	bool dead = false;             // the program in the pane has ended
	int status = -1;               // its exit status, once dead
};

bool operator==(const pane_view& a, const pane_view& b);

// One key press or piece of text: typed as text, a tmux key name (Left,
// Home, BSpace, C-z, Enter), or bytes as a terminal would send them.
struct keystroke {
	enum kind { text, key, bytes } how;
	std::string what;
	int times = 1;
};

keystroke typed(std::string text);
keystroke key(std::string name, int times = 1);
keystroke raw(std::string bytes);

struct tmux_session {
	std::string folder; // the socket, the home folder and tmux's errors
	int server = -1;    // the server's process id
	int watchdog = -1;  // our end of the pipe to the watchdog that ends the server if the test dies
	tmux_session() = default;
	tmux_session(const tmux_session&) = delete;
	tmux_session& operator=(const tmux_session&) = delete;
	// The server goes, whatever became of the test.
	~tmux_session();
};

// Starts a server with one window, `columns` by `rows`, running `command`
// (argv words) under LANG=C.UTF-8, the TERM tmux sets and PS1="$ ".
void start_session(tmux_session& s, const std::vector<std::string>& command, int columns, int rows);

void send_keys(tmux_session& s, const std::vector<keystroke>& keys);
// Pastes `text` as a terminal does: bracketed when the program asked for
// it, each line feed sent as a carriage return.
void paste(tmux_session& s, const std::string& text);
void resize(tmux_session& s, int columns);

pane_view look(tmux_session& s);
// The screen once `shown` holds of it and it has stopped changing; the last
// one seen when that has not come about within the time-out.
pane_view wait_for_screen(tmux_session& s, const std::function<bool(const pane_view&)>& shown,
	std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The screen for a failure message: each row numbered, the cursor marked.
std::string describe(const pane_view& v);

// The words as one shell command, each quoted.
std::string shell_words(const std::vector<std::string>& words);
