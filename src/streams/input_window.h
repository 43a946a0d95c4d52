// The bytes of standard input read so far and not yet taken, for the
// number grammar and the reads above it. The window folds an input
// method's full-width forms of the ASCII characters into those characters
// (１２ as 12, ， as a comma) and its ideographic space into a blank, and
// joins a two-byte character that one read of standard input cut in two.
#pragma once

#include <cstddef>
#include <string_view>

// What is buffered, the bytes data[head, tail). It is open to view so that
// looking ahead costs no call while the bytes are there, as with the C
// library's getc.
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

// Drops the rest of the line, its newline included.
void discard_line();
// Forgets all buffered input and the end of input, for a new run.
void reset_input();
