// A small terminal screen, as an xterm-like terminal keeps it: it takes the
// bytes the line editor writes (characters of the current locale, CR, LF,
// backspace, cursor movement, erasing) and tells whether it shows a line
// and its cursor exactly. The rows are those of the line being edited,
// row 0 where it starts; there is no scrolling.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct screen_model {
	long columns;
	// Each cell holds a character's bytes, " " when blank, "" for the
	// right half of a wide character.
	std::vector<std::vector<std::string>> rows;
	long row = 0;
	long column = 0;
	bool pending_wrap = false;
};

void model_write(screen_model& s, std::string_view bytes);

// The cell of each character of `line` when it is laid out from row 0 at
// the model's width, and the cell of the cursor at byte `cursor`.
struct model_cell {
	long row;
	long column;
};
model_cell expected_cell(const screen_model& s, std::string_view line, std::size_t cursor);

// Empty when the screen shows `line` and nothing else, with the cursor on
// the cell of byte `cursor`; otherwise what differs.
std::string screen_difference(const screen_model& s, std::string_view line, std::size_t cursor);
