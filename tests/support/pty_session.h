// The program under test on a pseudo-terminal of its own, driven without
// ever blocking either side: keys are written while its output is read,
// and its CPU time, its stops and its end are watched. A whole run of keys
// typed at it (run_on_terminal) is one such session.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>
#include <termios.h>

struct pty_session {
	pid_t pid = -1;
	int master = -1;             // -1 once closed
	std::string screen;          // all that the terminal received, as bytes
	int pipe = -1;               // standard output or error's pipe, if one goes to it; -1 once at its end
	std::string piped;           // all that came through it
	bool terminal_gone = false;  // the program's side is closed, or ours
	bool reaped = false;
	int status = -1;             // exit status; 128 + signal when killed
	int killed_by = 0;           // the signal that ended it, if one did
	int stop_signal = 0;         // the signal that stopped it, if one did
	bool stops_resumed = true;   // a stop noted and undone; otherwise left as it is
	unsigned short rows = 24;
	termios initial {};
};

struct session_options {
	unsigned short columns = 80;
	unsigned short rows = 24;
	bool nonblocking = false;     // the terminal left non-blocking
	bool hang_up_ignored = false; // SIGHUP ignored, as under nohup
	std::string term = "xterm";   // TERM; empty for none
	// NAME=value each, beside PATH and TERM. A sanitizer's report ends the
	// program with 86 or 87, never 0 or 1.
	std::vector<std::string> environment = {"LANG=C.UTF-8", "ASAN_OPTIONS=exitcode=86:detect_leaks=0",
		"UBSAN_OPTIONS=halt_on_error=1:exitcode=87"};
	// At their default action, whatever this test process inherited: by
	// default as a login shell gives them, and none blocked.
	std::vector<int> default_signals = {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD,
		SIGHUP};
	bool unblock_signals = true;
	bool output_to_pipe = false;  // standard output a pipe, not the terminal
	bool errors_to_pipe = false;  // standard error into the same pipe
	bool streams_closed = false;  // standard output and error closed
	bool echo_off = false;        // the terminal's ECHO off at the start
	// A program stopped by a signal is noted as stopped and continued, so
	// that the session can still end; otherwise it stays stopped, as where
	// no shell would continue it.
	bool stops_resumed = true;
};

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
// Kills the program if it still runs, and closes our side and the pipe.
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

// A whole run of keys typed at the program, as a person at a terminal
// would: one piece at a time, the terminal's screen text read back.
struct terminal_run {
	std::string screen;  // all that the terminal received, as bytes
	std::string piped;   // standard output, when it went to a pipe
	int status;          // exit status; 128 + signal when killed
	bool modes_kept;     // the terminal's settings at the end as at the start
};

struct terminal_setup {
	std::vector<std::string> environment; // NAME=value, beside PATH
	bool output_to_pipe = false;          // standard output a pipe, not the terminal
	bool errors_to_pipe = false;          // standard error into the same pipe
	std::string term = "xterm";           // TERM; empty for none
	unsigned short columns = 80;
	unsigned short rows = 24;
	bool streams_closed = false;          // standard output and error closed
	bool echo_off = false;                // the terminal's ECHO off at the start
};

// Starts the program on a new terminal and types each piece: after a piece
// that ends lines, once the program has begun to read the next line (its
// line editor says so), or, where it does not say, once it has gone quiet.
// Returns when the program has ended.
terminal_run run_on_terminal(const terminal_setup& setup, const std::vector<std::string>& keys);

// How often `part` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& part);

// The bytes with C escapes for all but printable ASCII, cut to about
// `limit` characters: terminal output in a failure message.
std::string shown_bytes(std::string_view bytes, std::size_t limit);
