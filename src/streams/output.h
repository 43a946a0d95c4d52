// The program's texts and numbers, written through the buffer of
// standard_streams.h.
#pragma once

#include <string_view>

#include "streams/standard_streams.h"

// Writes the text as it is.
inline void write_text(std::string_view text)
{
	write_output(text);
}

inline void write_char(char c)
{
	*output_room(1) = c;
	unsent_size++;
}

// Writes the text and a newline.
void write_line(std::string_view text);
// Writes x as "%lf" does: fixed notation, six decimals; "inf", "-inf",
// "nan" and "-nan" for the values without digits.
void write_real(double x);
// Writes x in decimal digits, as "%d" and "%lld" do.
void write_whole(long long x);
