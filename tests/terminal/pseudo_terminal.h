// Runs the built calculator on a pseudo-terminal, as a person at a terminal
// would: keys typed one piece at a time, the terminal's screen text read
// back.
#pragma once

#include <string>
#include <vector>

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
