// What a character of the terminal's encoding is (the locale's LC_CTYPE,
// or GB18030 known by the locale's name): its length, and the cells it
// takes. The line editor, the terminal's conversions and the consoles of a
// terminal read characters through here; GBK's bytes are in text/bytes.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/bytes.h"

// A blank of a line being edited: a space or a Tab.
inline bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

// The terminal's encoding is GBK, GB2312 or GB18030, known by the locale's
// name alone (the locale is not installed): characters are read by
// GB18030's byte ranges, each of more than a byte in two cells.
void read_gb18030_by_name();
bool reading_gb18030_by_name();

struct character {
	std::size_t length;
	int width;
};

// The character at `offset` of a line and its cells: every character the
// line holds has one or two (a Tab is shown as a blank).
character character_at(std::string_view text, std::size_t offset);

enum class piece_kind { character, unfinished, ill_formed };

// What the bytes at the start of a text are: a character and its length,
// the start of one that the text cuts off, or a broken sequence of
// `length` bytes that is one '?'. In a locale other than UTF-8 and
// GB18030 known by name, for a text that grew by one byte since it was
// last found unfinished.
struct text_piece {
	piece_kind kind;
	std::size_t length;
	wchar_t wc;
};
text_piece first_piece(std::string_view text);

// The length of the character that starts at `offset` of a text, or of the
// broken sequence there that reads as one '?' (in UTF-8, its maximal
// subpart), for whoever converts the text.
std::size_t character_length(std::string_view text, std::size_t offset);
