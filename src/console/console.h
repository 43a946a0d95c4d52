// The bytes of standard input and output, GBK on the program's side. Each
// platform's console converts them for a terminal and keeps a line read
// from it until the reader has taken it all.
//
// Characters split in two: a read may end anywhere, inside a two-byte
// character too, since a pipe hands over what has arrived; the reader
// (streams/input_window.cpp) joins such a character. A write is always
// given whole characters, since streams/standard_streams.cpp sends its
// buffer only between two texts and a text too long for it whole, so a
// console that converts the text keeps nothing back from one write to the
// next. What a POSIX terminal types reaches the conversion as whole lines
// of whole characters, the line editor's or, where the terminal could not
// be taken over, its own line discipline's.
//
// The program reads only through streams/standard_streams.h, which hands
// over everything written before it calls read_console: a console may wait
// for input knowing that the question asked is already on its way.
#pragma once

#include <cstddef>

// The status of a run ended by Ctrl+C, on every platform: a POSIX shell's
// for a program ended by SIGINT (128 + 2).
constexpr int interrupted_status = 130;

// Makes the standard streams ready: a closed output becomes a failed write
// instead of ending the process.
void prepare_console();
// Reads what is available, waiting until at least one byte or the end of
// input, also on a descriptor left non-blocking; returns the count, 0 at
// the end of input or on a read error.
std::size_t read_console(char* data, std::size_t size);
// Writes all the bytes, waiting where standard output is non-blocking and
// full; returns 0, or the errno of the failure: EPIPE when the reader has
// gone.
int write_console(const char* data, std::size_t size);
