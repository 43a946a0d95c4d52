// The bytes of standard input and output, without any buffering of our own.
#pragma once

#include <cstddef>

// Makes the standard streams ready: a closed output becomes a failed write
// instead of ending the process.
void prepare_console();
// Reads what is available, blocking until at least one byte or the end of
// input; returns the count, 0 at the end of input or on a read error.
std::size_t read_console(char* data, std::size_t size);
// Writes all the bytes; false when standard output cannot take them.
bool write_console(const char* data, std::size_t size);
