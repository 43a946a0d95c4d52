// A terminal on standard input, read a line at a time through the line
// editor, with the window's width. On POSIX the terminal is in raw mode
// while a line is edited, can be suspended, and is set back as it was on
// every way out; the page's terminal has no modes and no signals.
#pragma once

#include <string>
#include <string_view>

// On POSIX: whether the program may take the terminal on standard input,
// being in its foreground (or it is not the program's controlling
// terminal); and the wait until it may, stopped by SIGTTIN meanwhile as a
// read in the background is. Where nothing would stop the program
// (SIGTTIN ignored or blocked, an orphaned process group) it does not
// wait, and the read that follows fails as the terminal's own does. After
// such a stop the first line shows its question again.
bool terminal_in_foreground();
void wait_for_foreground();
// Takes over the terminal on standard input, its echo written to `echo`, a
// descriptor on the same terminal. False when there is none (-1), or when
// standard input is no terminal after all.
bool start_terminal_input(int echo);
// Reads one edited line, in the terminal's encoding, with a newline when
// Enter ended it; false at the end of input.
bool read_terminal_line(std::string& line);
// The program wrote `text` (in the terminal's encoding) onto the terminal
// being read: its last line is the question that Ctrl+L and the return
// from a suspension show again above the line.
void note_terminal_output(std::string_view text);
