// Reading what the user typed, from standard input. The reads give the same
// result on every platform; none of them depends on the C library's scanf
// or locale. The input is GBK, as input_window.h hands it over; that
// header also drops the rest of a line and forgets the input for a new run.
#pragma once

#include "streams/input_window.h"

enum class read_status { number, not_number, end_of_input };

// Skips white space and reads a real number (see number_grammar.h). What
// follows stays for the next read. When no number begins there, the rest of
// the line is dropped, its newline included, and not_number is returned.
read_status read_real(double& x);
// The same for a whole number: an optional sign and decimal digits.
// Values beyond the 64-bit range saturate at 9223372036854775807 or at its
// negative, -9223372036854775807.
read_status read_whole(long long& x);
// Reads the very next character, white space included; CR LF counts as one
// newline, and a two-byte GBK character as one. Returns -1 at the end of
// input.
int read_separator();
