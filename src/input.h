// Reading the operands and answers from standard input. The reads give the
// same result on every platform; none of them depends on the C library's
// scanf or locale. The input is GBK; an input method's full-width forms of
// the ASCII characters read as those characters (１２ as 12, ， as a comma),
// and its ideographic space as a blank.
#pragma once

enum class read_status { number, not_number, end_of_input };

// Skips white space and reads the longest prefix that forms a real, as the
// C library's conversion of a double takes it: an optional sign, then
// decimal digits with an optional point and exponent, a hexadecimal "0x"
// form, "inf", "infinity", "nan" or "nan(...)" in any case. What follows
// stays for the next read. When no number begins there, the rest of the
// line is dropped, its newline included, and not_number is returned.
read_status read_real(double& x);
// The same for a whole number, an optional sign and decimal digits; values
// beyond the 64-bit range become the nearest 64-bit value.
read_status read_whole(long long& x);
// Reads the very next character, white space included; CR LF counts as one
// newline, and a two-byte GBK character as one. Returns -1 at the end of
// input.
int read_separator();
// Drops the rest of the line, its newline included.
void discard_line();
// Forgets all buffered input and the end of input, for a new run.
void reset_input();
