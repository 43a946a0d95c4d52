// Reading what the user typed, from standard input. The reads give the same
// result on every platform; none of them depends on the C library's scanf
// or locale. The input is GBK; an input method's full-width forms of the
// ASCII characters read as those characters (１２ as 12, ， as a comma),
// and its ideographic space as a blank. A two-byte character that one read
// of standard input cuts in two is joined again here.
#pragma once

#include <cstddef>
#include <string_view>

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
// Drops the rest of the line, its newline included.
void discard_line();
// Forgets all buffered input and the end of input, for a new run.
void reset_input();

// For the number grammar: what is buffered, the bytes data[head, tail).
// It is open to view so that looking ahead costs no call while the bytes
// are there, as with the C library's getc.
// The most bytes buffered at once.
constexpr std::size_t input_capacity = 1 << 16;
struct input_window {
	std::size_t head;
	std::size_t tail;
	char data[input_capacity];
};
extern input_window buffered;

// Reads until the byte k places ahead is buffered; returns it, or -1 where
// the input ends before it.
int peek_beyond(std::size_t k);

// The byte k places ahead; -1 where the input ends before it.
inline int peek_input(std::size_t k = 0)
{
	if (buffered.tail - buffered.head > k)
		return static_cast<unsigned char>(buffered.data[buffered.head + k]);
	return peek_beyond(k);
}

inline void skip_input(std::size_t k = 1)
{
	buffered.head += k;
}

inline std::string_view buffered_input()
{
	return std::string_view(buffered.data + buffered.head, buffered.tail - buffered.head);
}
