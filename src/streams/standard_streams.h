// Standard input and output as the program uses them, over the platform's
// console (console/console.h). What is written waits in one buffer, which goes out
// when the next text does not fit, before every read and at the end; a
// text is never split between two writes, so that no write ends inside a
// character. Every prompt has thus reached standard output before the
// program waits for its answer.
#pragma once

#include <cstddef>
#include <string_view>

// What is written and not yet sent, the first unsent_size bytes of unsent.
// It is open to view so that a writer formats its bytes in place and
// writing a character costs no call while there is room.
// The most bytes buffered at once.
constexpr std::size_t output_capacity = 1 << 16;
extern char unsent[output_capacity];
extern std::size_t unsent_size;

// Hands everything written so far to standard output.
void flush_output();

// Room for `size` more bytes behind what is buffered, at most the buffer's
// size; the buffer is sent first when they do not fit. The writer puts its
// bytes there and marks their end with output_end, or counts them into
// unsent_size.
inline char* output_room(std::size_t size)
{
	if (sizeof unsent - unsent_size < size)
		flush_output();
	return unsent + unsent_size;
}

inline void output_end(const char* end)
{
	unsent_size = static_cast<std::size_t>(end - unsent);
}

// Writes the text as it is; a text longer than the buffer goes out whole,
// in one write.
void write_output(std::string_view text);
// Makes everything written so far visible, then reads as read_console
// does: at least one byte, or 0 at the end of input. Once standard output
// is lost the input counts as ended, so that a reader that went away ends
// the program.
std::size_t read_after_output(char* data, std::size_t size);
// Forgets what is buffered and a lost output, for a new run.
void reset_output();
// True once standard output has refused bytes (a closed pipe, a full disk);
// from then on writing is dropped.
bool output_lost();
// The errno of a write that failed for another reason than a reader that
// went away; 0 when there was none.
int output_failure();
