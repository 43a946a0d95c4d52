// The program under test on a pseudo-terminal of its own, driven without
// ever blocking either side: keys are written while its output is read,
// and its CPU time, its stops and its end are watched.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>

struct pty_session {
	pid_t pid = -1;
	int master = -1;             // -1 once closed
	std::string screen;          // all that the terminal received, as bytes
	bool terminal_gone = false;  // the program's side is closed, or ours
	bool reaped = false;
	int status = -1;             // exit status; 128 + signal when killed
	int killed_by = 0;           // the signal that ended it, if one did
	int stop_signal = 0;         // the signal that stopped it, if one did
	termios initial {};
};

struct session_options {
	unsigned short columns = 80; // of 24 rows
	bool nonblocking = false;    // the terminal left non-blocking
	bool hang_up_ignored = false; // SIGHUP ignored, as under nohup
	std::string term = "xterm";
};

// LANG=C.UTF-8; a sanitizer's report ends the program with 86 or 87, never
// 0 or 1.
pty_session start_session(const session_options& options);
pty_session start_session(unsigned short columns);
// Writes the keys, at most `chunk` bytes at once; false when the program
// ended, or took none of them for `limit`.
bool type_keys(pty_session& s, std::string_view keys, std::size_t chunk, std::chrono::milliseconds limit);
void read_for(pty_session& s, std::chrono::milliseconds span);
// Reads until nothing has come for `quiet`; false when the program ended
// first or `limit` passed.
bool wait_quiet(pty_session& s, std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
// Reads until the screen holds `text` at or after `from`; false when the
// program ended first or `limit` passed.
bool wait_for_text(pty_session& s, const std::string& text, std::size_t from, std::chrono::milliseconds limit);
// Waits for the program's end without reading the terminal; false when
// `limit` passed first.
bool wait_end_unread(pty_session& s, std::chrono::milliseconds limit);
// Reads until the program has ended; false when `limit` passed first.
bool wait_end(pty_session& s, std::chrono::milliseconds limit);
void set_width(pty_session& s, unsigned short columns);
// Closes our side of the terminal, as a closed terminal window does.
void hang_up(pty_session& s);
// Kills the program if it still runs, and closes our side.
void stop_session(pty_session& s);
// The program's CPU time so far, user and system, in ms; -1 once it is gone.
long cpu_time_ms(pid_t pid);
// Its state letter in /proc (R running, S sleeping, ...); '?' once gone.
char process_state(pid_t pid);
// Whether the terminal's settings are those it had at the start.
bool modes_kept(const pty_session& s);
// Types 0 and Enter, at the choice prompt or the continue question: the
// program ends with status 0 and the terminal's settings as they were.
// The session is stopped then.
void expect_ends_at_0(pty_session& s);
