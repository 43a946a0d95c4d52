// The bytes of standard input and output, without any buffering of our own.
#pragma once

#include <cstddef>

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
