// The line being edited on the terminal's screen: its layout at the
// terminal's width, and the bytes that bring what the terminal shows up to
// date with the line and its cursor. It does no I/O.
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where the layout of the line is known: the cell of the character that
// starts at `offset`, before any wrap it needs.
struct layout_mark {
	std::size_t offset;
	long row;
	long column;
};

// The height of a terminal that does not say how high it is: the line is
// drawn whole.
constexpr long unknown_height = LONG_MAX / 4;

// Bracketed paste on and off: while it is on, the terminal marks where a
// paste begins and ends. Written by the terminals around each line read.
constexpr std::string_view paste_mode_on = "\x1b[?2004h";
constexpr std::string_view paste_mode_off = "\x1b[?2004l";

struct line_screen {
	// The terminal: its width, and whether it takes cursor movement at all
	// (a dumb one gets the characters and backspaces alone).
	long columns = 80;
	bool dumb = false;
	// Its height, where it is known: the line is drawn at most this many
	// rows below the cursor.
	long rows = unknown_height;

	// Bytes to write to the terminal; the caller empties them.
	std::string bytes;

	// The question being answered: the last line written to the terminal
	// before the line began, and what was written after its line end, in
	// the terminal's encoding, drawn again with the line.
	std::string prompt;
	std::string output_tail;

	// Where the line's first cell is (row 0, column 0), where the
	// terminal's cursor is, the first byte whose cells are out of date
	// (npos when none is), whether the cursor moved, and the cells a dumb
	// terminal shows.
	long row = 0;
	long column = 0;
	std::size_t stale = std::string::npos;
	bool cursor_moved = false;
	long dumb_cells = 0;
	std::vector<layout_mark> marks;
	// The line is on the screen up to this byte; the screen is blank after.
	std::size_t drawn_to = 0;
};

// A question is short: of a line written longer than this, only as much is
// kept as tells that it is none.
constexpr std::size_t longest_prompt = 4096;

// A new line begins, with the terminal's cursor at the start of a row.
void start_screen(line_screen& s);
// The line changed from `offset` on.
void line_changed(line_screen& s, std::size_t offset);
void cursor_moved(line_screen& s);
// Where the character before `offset` starts. In GBK a trail byte looks
// like a lead byte or ASCII, so it is found from the layout's known points.
std::size_t start_before(line_screen& s, std::string_view line, std::size_t offset);
// The starts of the characters before `offset`, in order, from the known
// point before it: going back over them costs one stretch of the layout,
// where start_before costs one for each character.
std::vector<std::size_t> starts_before(line_screen& s, std::string_view line, std::size_t offset);

// Appends what brings the terminal up to date.
void refresh_screen(line_screen& s, std::string_view line, std::size_t cursor);
// Moves the terminal's cursor below the line, onto a row of its own.
void leave_screen_line(line_screen& s, std::string_view line, std::size_t cursor);
// The question and the line again from its start, on a new row.
void redraw_screen_line(line_screen& s, std::string_view line, std::size_t cursor);
// The screen cleared, the question at its top; the line follows.
void clear_screen(line_screen& s);
// The terminal is now `columns` wide, and has rewrapped what it showed.
void resize_screen(line_screen& s, std::string_view line, std::size_t cursor, long columns);
// The program wrote `text` to the terminal: its last line is the question.
void note_screen_output(line_screen& s, std::string_view text);
// The bytes have been written: lets go of the room a long paste's echo took.
void screen_written(line_screen& s);
