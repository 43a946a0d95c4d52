#include "editor/line_screen.h"

#include <algorithm>

#include "editor/characters.h"

namespace {

// Everything written to the terminal besides the line and the question:
constexpr std::string_view to_first_column = "\r"; // CR
// ED: erases from the cursor to the end of the screen.
constexpr std::string_view erase_below = "\x1b[J";
// CUP with no parameters: the cursor to the screen's first cell.
constexpr std::string_view to_screen_start = "\x1b[H";
// Raw mode writes a line end as it is: CR goes back to the first column.
constexpr std::string_view new_row = "\r\n";
// Past the last column a terminal waits to wrap; a blank makes it wrap, so
// that the cursor stands on a real cell of the next row.
constexpr std::string_view wrap_pending = " \r";
// A dumb terminal's way to take back a cell: back, blank, back.
constexpr std::string_view dumb_erase = "\b \b";

// CUU, CUD and CUF: the cursor `n` rows up, down, or columns right.
void move_by(std::string& bytes, long n, char direction)
{
	bytes += "\x1b[";
	bytes += std::to_string(n);
	bytes += direction;
}

constexpr char up = 'A';
constexpr char down = 'B';
constexpr char right = 'C';

// How far apart the known points of the layout are, in bytes: far enough
// to cost little memory on a line of many megabytes, near enough that any
// cell is found by going over a few thousand characters.
constexpr std::size_t mark_spacing = 4096;

long layout_width(const line_screen& s)
{
	return s.dumb ? LONG_MAX / 4 : std::max(s.columns, 1L);
}

// A full-width character on a terminal one column wide cannot fit: it is
// shown as a '?' of one cell there (the line keeps the character).
int cells_of(const line_screen& s, const character& c)
{
	return c.width > layout_width(s) ? 1 : c.width;
}

// The layout from a known point up to `offset`, or up to the first
// character shown on row `stop_row`, noting new known points on the way.
layout_mark advance(line_screen& s, std::string_view line, layout_mark m, std::size_t offset, long stop_row = LONG_MAX)
{
	long width = layout_width(s);
	while (m.offset < offset) {
		// ASCII characters take a cell each: a run of them that stays on
		// its row, up to the next known point, is taken in one step, so
		// that the layout of a pasted list costs a step a row.
		if (is_ascii(line[m.offset]) && m.column < width && m.row < stop_row) {
			std::size_t next_mark = std::max(s.marks.back().offset + mark_spacing, m.offset + 1);
			std::size_t row_end = m.offset + static_cast<std::size_t>(width - m.column);
			std::size_t end = ascii_run_end(line, m.offset, std::min({offset, row_end, next_mark}));
			m.column += static_cast<long>(end - m.offset);
			m.offset = end;
			if (m.offset >= s.marks.back().offset + mark_spacing)
				s.marks.push_back(m);
			continue;
		}
		character c = character_at(line, m.offset);
		int w = cells_of(s, c);
		bool wraps = m.column + w > width;
		if (m.row + (wraps ? 1 : 0) >= stop_row)
			break;
		if (wraps) {
			m.row++;
			m.column = 0;
		}
		m.column += w;
		m.offset += c.length;
		if (m.offset >= s.marks.back().offset + mark_spacing)
			s.marks.push_back(m);
	}
	return m;
}

std::vector<layout_mark>::iterator mark_at_or_before(line_screen& s, std::size_t offset)
{
	auto next = std::upper_bound(s.marks.begin(), s.marks.end(), offset,
		[](std::size_t o, const layout_mark& m) { return o < m.offset; });
	return next - 1;
}

// Where the layout stands before the character at `offset`, before any
// wrap that character needs.
layout_mark layout_before(line_screen& s, std::string_view line, std::size_t offset)
{
	if (s.marks.empty())
		s.marks.push_back({0, 0, 0});
	return advance(s, line, *mark_at_or_before(s, offset), offset);
}

// The screen cell where the character at `offset` is shown.
layout_mark cell_of(line_screen& s, std::string_view line, std::size_t offset)
{
	layout_mark m = layout_before(s, line, offset);
	int w = offset < line.size() ? cells_of(s, character_at(line, offset)) : 1;
	if (m.column + w > layout_width(s)) {
		m.row++;
		m.column = 0;
	}
	return m;
}

void move_to(line_screen& s, long row, long column)
{
	if (row < s.row)
		move_by(s.bytes, s.row - row, up);
	else if (row > s.row)
		move_by(s.bytes, row - s.row, down);
	if (column != s.column) {
		s.bytes += to_first_column;
		if (column > 0)
			move_by(s.bytes, column, right);
	}
	s.row = row;
	s.column = column;
}

// The line as it is shown: a Tab as a blank, so that every character's
// cells are known, and a character too wide for the terminal as a '?'.
void append_shown(line_screen& s, std::string_view text)
{
	std::string& bytes = s.bytes;
	std::size_t start = bytes.size();
	if (layout_width(s) >= 2) {
		bytes.append(text);
	} else {
		for (std::size_t i = 0; i < text.size();) {
			character c = character_at(text, i);
			if (cells_of(s, c) < c.width)
				bytes += '?';
			else
				bytes.append(text, i, c.length);
			i += c.length;
		}
	}
	std::replace(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), '\t', ' ');
}

void refresh_dumb(line_screen& s, std::string_view line)
{
	if (s.stale == std::string::npos)
		return;
	long kept = layout_before(s, line, s.stale).column;
	for (long i = kept; i < s.dumb_cells; i++)
		s.bytes += dumb_erase;
	append_shown(s, line.substr(s.stale));
	s.dumb_cells = layout_before(s, line, line.size()).column;
	s.stale = std::string::npos;
}

// Where the drawing of the line stops: at most a screen's height below the
// row of the character at `offset`, since the rows further down would only
// scroll by. The rest is drawn once the cursor goes near it, so that an
// edit in a long line costs what the screen shows, not the rest of the line.
std::size_t drawing_limit(line_screen& s, std::string_view line, std::size_t offset)
{
	if (s.rows == unknown_height)
		return line.size();
	layout_mark at = cell_of(s, line, offset);
	return advance(s, line, at, line.size(), at.row + s.rows).offset;
}

// Draws the line from the known point `from`, where the terminal's cursor
// stands, up to `limit`.
void draw_from(line_screen& s, std::string_view line, layout_mark from, std::size_t limit)
{
	if (from.offset < limit) {
		append_shown(s, line.substr(from.offset, limit - from.offset));
		layout_mark end = advance(s, line, from, limit);
		s.row = end.row;
		s.column = end.column;
		if (end.column >= layout_width(s)) {
			s.bytes += wrap_pending;
			s.row++;
			s.column = 0;
		}
	}
	s.drawn_to = std::max(from.offset, limit);
	s.cursor_moved = true;
}

// Moves to where the character at `offset` begins to be drawn.
layout_mark go_to_drawing_point(line_screen& s, std::string_view line, std::size_t offset)
{
	layout_mark from = layout_before(s, line, offset);
	long row = from.row, column = from.column;
	if (column >= layout_width(s)) {
		row++;
		column = 0;
	}
	move_to(s, row, column);
	return from;
}

void redraw_stale(line_screen& s, std::string_view line, std::size_t cursor)
{
	// Nothing beyond what is drawn is on the screen to be cleared.
	std::size_t stale = std::min(s.stale, s.drawn_to);
	// An erase from the first column of a row that the line wrapped into
	// makes some terminals (xterm.js) forget the wrap, and rewrap the rows
	// apart at a new width: the drawing starts a character earlier.
	if (stale > 0) {
		layout_mark at = layout_before(s, line, stale);
		if ((at.row > 0 && at.column == 0) || at.column >= layout_width(s))
			stale = start_before(s, line, stale);
	}
	layout_mark from = go_to_drawing_point(s, line, stale);
	s.bytes += erase_below;
	s.stale = std::string::npos;
	draw_from(s, line, from, drawing_limit(s, line, std::max(stale, cursor)));
}

// The line drawn at least a screen's height below the character at
// `offset`, for the cursor to go there.
void draw_ahead_of(line_screen& s, std::string_view line, std::size_t offset)
{
	std::size_t limit = drawing_limit(s, line, offset);
	if (s.drawn_to >= limit)
		return;
	layout_mark from = go_to_drawing_point(s, line, s.drawn_to);
	draw_from(s, line, from, limit);
}

void draw_prompt(line_screen& s)
{
	for (char c : s.prompt)
		s.bytes += c == '\n' ? new_row : std::string_view(&c, 1);
}

} // namespace

void start_screen(line_screen& s)
{
	s.row = 0;
	s.column = 0;
	s.stale = std::string::npos;
	s.cursor_moved = false;
	s.dumb_cells = 0;
	s.marks.assign(1, {0, 0, 0});
	s.drawn_to = 0;
}

void line_changed(line_screen& s, std::size_t offset)
{
	s.stale = std::min(s.stale, offset);
	s.drawn_to = std::min(s.drawn_to, offset);
	while (s.marks.size() > 1 && s.marks.back().offset > offset)
		s.marks.pop_back();
}

void cursor_moved(line_screen& s)
{
	s.cursor_moved = true;
}

std::size_t start_before(line_screen& s, std::string_view line, std::size_t offset)
{
	if (offset == 0)
		return 0;
	if (is_ascii(line[offset - 1]) && (offset < 2 || is_ascii(line[offset - 2])))
		return offset - 1;
	layout_before(s, line, offset - 1);
	std::size_t p = mark_at_or_before(s, offset - 1)->offset;
	for (std::size_t n; p + (n = character_length(line, p)) < offset;)
		p += n;
	return p;
}

std::vector<std::size_t> starts_before(line_screen& s, std::string_view line, std::size_t offset)
{
	std::vector<std::size_t> starts;
	if (offset == 0)
		return starts;
	layout_before(s, line, offset - 1);
	for (std::size_t p = mark_at_or_before(s, offset - 1)->offset; p < offset; p += character_length(line, p))
		starts.push_back(p);
	return starts;
}

void refresh_screen(line_screen& s, std::string_view line, std::size_t cursor)
{
	if (s.dumb) {
		refresh_dumb(s, line);
		return;
	}
	if (s.stale != std::string::npos)
		redraw_stale(s, line, cursor);
	if (s.cursor_moved) {
		draw_ahead_of(s, line, cursor);
		layout_mark m = cell_of(s, line, cursor);
		move_to(s, m.row, m.column);
		s.cursor_moved = false;
	}
}

void leave_screen_line(line_screen& s, std::string_view line, std::size_t cursor)
{
	refresh_screen(s, line, cursor);
	if (!s.dumb) {
		draw_ahead_of(s, line, line.size());
		layout_mark m = cell_of(s, line, line.size());
		move_to(s, m.row, m.column);
	}
	s.bytes += new_row;
}

void redraw_screen_line(line_screen& s, std::string_view line, std::size_t cursor)
{
	draw_prompt(s);
	s.row = 0;
	s.column = 0;
	s.dumb_cells = 0;
	line_changed(s, 0);
	refresh_screen(s, line, cursor);
}

void clear_screen(line_screen& s)
{
	// A dumb terminal gets the line again over itself.
	if (!s.dumb) {
		s.bytes += to_screen_start;
		s.bytes += erase_below;
		draw_prompt(s);
	}
	s.row = 0;
	s.column = 0;
	line_changed(s, 0);
}

void resize_screen(line_screen& s, std::string_view line, std::size_t cursor, long columns)
{
	if (s.dumb || columns == s.columns)
		return;
	long rows_above = s.row;
	s.columns = columns;
	s.marks.assign(1, {0, 0, 0});
	// The terminal has rewrapped the line with the cursor on its character.
	// Of the rows above the cursor it still shows no more than it showed
	// before: one that keeps the cursor's row on the screen pushes the rest
	// into its scrollback. The line is drawn again from the first row that
	// can be reached.
	layout_mark m = cell_of(s, line, cursor);
	s.row = m.row;
	s.column = m.column;
	long first = m.row - std::min(m.row, rows_above);
	move_to(s, first, 0);
	// A row that the line wrapped into is drawn over before what is left is
	// erased: an erase from its first column makes some terminals (tmux,
	// xterm.js) forget the wrap, and show the row above apart once wider.
	if (first == 0)
		s.bytes += erase_below;
	layout_mark from = advance(s, line, {0, 0, 0}, line.size(), first);
	s.stale = std::string::npos;
	draw_from(s, line, from, drawing_limit(s, line, cursor));
	if (first > 0)
		s.bytes += erase_below;
	refresh_screen(s, line, cursor);
}

void note_screen_output(line_screen& s, std::string_view text)
{
	auto keep = [](std::string& kept, std::string_view more) {
		kept.append(more.substr(0, longest_prompt + 1 - std::min(kept.size(), longest_prompt + 1)));
	};
	std::size_t end = text.rfind('\n');
	if (end == std::string_view::npos) {
		keep(s.output_tail, text);
		return;
	}
	std::size_t start = text.substr(0, end).rfind('\n');
	if (start == std::string_view::npos) {
		keep(s.output_tail, text.substr(0, end + 1));
		s.prompt = std::move(s.output_tail);
	} else {
		s.prompt.clear();
		keep(s.prompt, text.substr(start + 1, end - start));
	}
	if (s.prompt.size() > longest_prompt)
		s.prompt.clear();
	s.output_tail.clear();
	keep(s.output_tail, text.substr(end + 1));
}

void screen_written(line_screen& s)
{
	if (s.bytes.capacity() > (1 << 20))
		std::string().swap(s.bytes);
	s.bytes.clear();
}
