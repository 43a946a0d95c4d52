// Buffered writing to standard output. The buffer goes out when the next
// text does not fit, when the program is about to wait for input, and at
// the end; a text is never split between two writes, so that no write ends
// inside a character.
#pragma once

#include <cstddef>
#include <string_view>

// The most bytes buffered at once.
constexpr std::size_t output_capacity = 1 << 16;

// Writes the text as it is.
void write_text(std::string_view text);
// Writes the text and a newline.
void write_line(std::string_view text);
void write_char(char c);
// Writes x as "%lf" does: fixed notation, six decimals; "inf", "-inf",
// "nan" and "-nan" for the values without digits.
void write_real(double x);
// Writes x in decimal digits, as "%d" and "%lld" do.
void write_whole(long long x);
// Hands everything written so far to standard output.
void flush_output();
// Forgets what is buffered and a lost output, for a new run.
void reset_output();
// True once standard output has refused bytes (a closed pipe, a full disk);
// from then on writing is dropped.
bool output_lost();
// The errno of a write that failed for another reason than a reader that
// went away; 0 when there was none.
int output_failure();
