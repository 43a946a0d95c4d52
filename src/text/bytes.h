// What a byte of the program's text is: ASCII, an ASCII digit, or one of
// the two bytes of a GBK character (code page 936). The reader, the
// number conversions, the consoles and the line editor all read bytes
// through here.
#pragma once

#include <cstddef>
#include <string_view>

inline bool is_ascii(char c)
{
	return static_cast<unsigned char>(c) < 0x80;
}

// The end of the ASCII bytes of `text` from `start` on, at most `limit`.
inline std::size_t ascii_run_end(std::string_view text, std::size_t start, std::size_t limit)
{
	std::size_t p = start;
	while (p < limit && is_ascii(text[p]))
		p++;
	return p;
}

inline bool is_digit(int c)
{
	return c >= '0' && c <= '9';
}

// The first byte of a two-byte GBK character.
inline bool is_gbk_lead_byte(int c)
{
	return c >= 0x81 && c <= 0xfe;
}

// A byte that can follow a first byte as the character's second.
inline bool is_gbk_trail_byte(int c)
{
	return c >= 0x40 && c <= 0xfe && c != 0x7f;
}
