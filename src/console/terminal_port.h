// What a terminal session (terminal_session.cpp) needs of its platform's
// terminal: terminal-posix.cpp (termios and signals) and terminal-wasm.cpp
// (what the page imports) each implement it.
#pragma once

#include <cstddef>

#include "text/byte_queue.h"

// The window's size; 0 for what the terminal does not say.
struct window_size {
	long columns;
	long rows;
};

enum class key_wait {
	keys,      // keys were read, or the read was interrupted before any came
	ended,     // the terminal is gone: a hang-up, a closed terminal
	timed_out, // the time passed
	woken,     // something other than keys came first: a signal, a resize
};

// Takes the keys that have already come, and where the last read was
// large (a paste) those that follow it within a moment, without waiting
// otherwise.
key_wait read_more_keys(byte_queue& unread);
// Waits up to `timeout_ms` (without end when negative) for keys, and takes
// those that came.
key_wait wait_for_keys(byte_queue& unread, int timeout_ms);
window_size terminal_window();
// Whether the window may have changed since last asked; `now` its size.
bool take_resize(window_size& now);
// Whether the program was continued after a stop since last asked.
bool take_continue();
// A dumb terminal (TERM=dumb) takes no escape codes.
bool terminal_is_dumb();
void write_terminal(const char* data, std::size_t size);
// The terminal's modes while a line is edited, and between lines. A line
// is begun in the foreground: begun in the background, it waits there, and
// its question counts as covered, as after a continue.
void begin_terminal_line();
void end_terminal_line();
// Ctrl+Z: whether a shell would resume the program, and the stop itself.
bool can_suspend();
void stop_for_shell();
// Ctrl+C, once the screen is written: the end, with the terminal given back.
[[noreturn]] void end_interrupted();
