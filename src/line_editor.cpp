#include "line_editor.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "characters.h"

namespace {

// How far apart the known points of the layout are, in bytes: far enough
// to cost little memory on a line of many megabytes, near enough that any
// cell is found by going over a few thousand characters.
constexpr std::size_t mark_spacing = 4096;
// The parameters of an escape sequence that can name a key; the rest of a
// longer one is read and dropped.
constexpr std::size_t parameter_limit = 16;

// Where an escape sequence begun stands: after ESC; in the parameters or
// the intermediates of a control sequence (ESC [); after ESC O; in the
// Linux console's ESC [ [; in a terminal string.
enum escape_state {
	no_escape,
	after_escape,
	control_parameters,
	control_intermediates,
	single_shift,
	function_key,
	terminal_string,
};

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

long layout_width(const line_editor& e)
{
	return e.dumb ? LONG_MAX / 4 : std::max(e.columns, 1L);
}

// A full-width character on a terminal one column wide cannot fit: it is
// shown as a '?' of one cell there (the line keeps the character).
int cells_of(const line_editor& e, const character& c)
{
	return c.width > layout_width(e) ? 1 : c.width;
}

void mark_stale(line_editor& e, std::size_t offset)
{
	e.stale = std::min(e.stale, offset);
	e.drawn_to = std::min(e.drawn_to, offset);
	while (e.marks.size() > 1 && e.marks.back().offset > offset)
		e.marks.pop_back();
}

void forget_undo(line_editor& e)
{
	e.undo.clear();
	e.undo_bytes = 0;
}

// Every change to the line goes through here, so that it can be taken
// back. The changes kept take at most as much as the history may; one
// larger than that cannot be kept, nor any before it.
void replace(line_editor& e, std::size_t at, std::size_t count, std::string_view text, std::size_t cursor)
{
	if (count + text.size() > history_limit) {
		forget_undo(e);
	} else {
		e.undo.push_back({at, e.line.substr(at, count), std::string(text), e.cursor});
		e.undo_bytes += count + text.size();
		while (e.undo_bytes > history_limit) {
			e.undo_bytes -= e.undo.front().removed.size() + e.undo.front().inserted.size();
			e.undo.pop_front();
		}
	}
	e.line.replace(at, count, text);
	mark_stale(e, at);
	e.cursor = cursor;
}

void flush_insertion(line_editor& e)
{
	if (e.insertion.empty())
		return;
	replace(e, e.cursor, 0, e.insertion, e.cursor + e.insertion.size());
	e.insertion.clear();
}

// The layout from a known point up to `offset`, or up to the first
// character shown on row `stop_row`, noting new known points on the way.
layout_mark advance(line_editor& e, layout_mark m, std::size_t offset, long stop_row = LONG_MAX)
{
	long width = layout_width(e);
	while (m.offset < offset) {
		character c = character_at(e.line, m.offset);
		int w = cells_of(e, c);
		bool wraps = m.column + w > width;
		if (m.row + (wraps ? 1 : 0) >= stop_row)
			break;
		if (wraps) {
			m.row++;
			m.column = 0;
		}
		m.column += w;
		m.offset += c.length;
		if (m.offset >= e.marks.back().offset + mark_spacing)
			e.marks.push_back(m);
	}
	return m;
}

// Where the layout stands before the character at `offset`, before any
// wrap that character needs.
layout_mark layout_before(line_editor& e, std::size_t offset)
{
	if (e.marks.empty())
		e.marks.push_back({0, 0, 0});
	auto next = std::upper_bound(e.marks.begin(), e.marks.end(), offset,
		[](std::size_t o, const layout_mark& m) { return o < m.offset; });
	return advance(e, *(next - 1), offset);
}

// The screen cell where the character at `offset` is shown.
layout_mark cell_of(line_editor& e, std::size_t offset)
{
	layout_mark m = layout_before(e, offset);
	int w = offset < e.line.size() ? cells_of(e, character_at(e.line, offset)) : 1;
	if (m.column + w > layout_width(e)) {
		m.row++;
		m.column = 0;
	}
	return m;
}

std::size_t previous_start(line_editor& e, std::size_t offset)
{
	if (offset == 0)
		return 0;
	if (is_ascii(e.line[offset - 1]) && (offset < 2 || is_ascii(e.line[offset - 2])))
		return offset - 1;
	// Trail bytes of GBK look like lead bytes and ASCII, so the start is
	// found going forward from a known point.
	layout_before(e, offset - 1);
	auto next = std::upper_bound(e.marks.begin(), e.marks.end(), offset - 1,
		[](std::size_t o, const layout_mark& m) { return o < m.offset; });
	std::size_t p = (next - 1)->offset;
	for (std::size_t n; p + (n = character_length(e.line, p)) < offset;)
		p += n;
	return p;
}

void move_to(line_editor& e, long row, long column)
{
	if (row < e.screen_row)
		e.screen += "\x1b[" + std::to_string(e.screen_row - row) + "A";
	else if (row > e.screen_row)
		e.screen += "\x1b[" + std::to_string(row - e.screen_row) + "B";
	if (column != e.screen_column) {
		e.screen += '\r';
		if (column > 0)
			e.screen += "\x1b[" + std::to_string(column) + "C";
	}
	e.screen_row = row;
	e.screen_column = column;
}

// The line as it is shown: a Tab as a blank, so that every character's
// cells are known, and a character too wide for the terminal as a '?'.
void append_shown(line_editor& e, std::string_view text)
{
	std::string& screen = e.screen;
	std::size_t start = screen.size();
	if (layout_width(e) >= 2) {
		screen.append(text);
	} else {
		for (std::size_t i = 0; i < text.size();) {
			character c = character_at(text, i);
			if (cells_of(e, c) < c.width)
				screen += '?';
			else
				screen.append(text, i, c.length);
			i += c.length;
		}
	}
	std::replace(screen.begin() + static_cast<std::ptrdiff_t>(start), screen.end(), '\t', ' ');
}

void refresh_dumb(line_editor& e)
{
	if (e.stale == std::string::npos)
		return;
	long kept = layout_before(e, e.stale).column;
	for (long i = kept; i < e.dumb_cells; i++)
		e.screen += "\b \b";
	append_shown(e, std::string_view(e.line).substr(e.stale));
	e.dumb_cells = layout_before(e, e.line.size()).column;
	e.stale = std::string::npos;
}

// Where the drawing of the line stops: at most a screen's height below the
// row of the character at `offset`, since the rows further down would only
// scroll by. The rest is drawn once the cursor goes near it, so that an
// edit in a long line costs what the screen shows, not the rest of the line.
std::size_t drawing_limit(line_editor& e, std::size_t offset)
{
	if (e.rows >= LONG_MAX / 8)
		return e.line.size();
	layout_mark at = cell_of(e, offset);
	return advance(e, at, e.line.size(), at.row + e.rows).offset;
}

// Draws the line from the known point `from`, where the terminal's cursor
// stands, up to `limit`.
void draw_from(line_editor& e, layout_mark from, std::size_t limit)
{
	if (from.offset < limit) {
		append_shown(e, std::string_view(e.line).substr(from.offset, limit - from.offset));
		layout_mark end = advance(e, from, limit);
		e.screen_row = end.row;
		e.screen_column = end.column;
		// Past the last column the terminal waits to wrap; a blank makes it
		// wrap, so that the cursor stands on a real cell of the next row.
		if (end.column >= layout_width(e)) {
			e.screen += " \r";
			e.screen_row++;
			e.screen_column = 0;
		}
	}
	e.drawn_to = std::max(from.offset, limit);
	e.cursor_moved = true;
}

// Moves to where the character at `offset` begins to be drawn.
layout_mark go_to_drawing_point(line_editor& e, std::size_t offset)
{
	layout_mark from = layout_before(e, offset);
	long row = from.row, column = from.column;
	if (column >= layout_width(e)) {
		row++;
		column = 0;
	}
	move_to(e, row, column);
	return from;
}

void redraw_stale(line_editor& e)
{
	// Nothing beyond what is drawn is on the screen to be cleared.
	std::size_t stale = std::min(e.stale, e.drawn_to);
	// An erase from the first column of a row that the line wrapped into
	// makes some terminals (xterm.js) forget the wrap, and rewrap the rows
	// apart at a new width: the drawing starts a character earlier.
	if (stale > 0) {
		layout_mark at = layout_before(e, stale);
		if ((at.row > 0 && at.column == 0) || at.column >= layout_width(e))
			stale = previous_start(e, stale);
	}
	layout_mark from = go_to_drawing_point(e, stale);
	e.screen += "\x1b[J";
	e.stale = std::string::npos;
	draw_from(e, from, drawing_limit(e, std::max(stale, e.cursor)));
}

// The line drawn at least a screen's height below the character at
// `offset`, for the cursor to go there.
void draw_ahead_of(line_editor& e, std::size_t offset)
{
	std::size_t limit = drawing_limit(e, offset);
	if (e.drawn_to >= limit)
		return;
	layout_mark from = go_to_drawing_point(e, e.drawn_to);
	draw_from(e, from, limit);
}

void erase(line_editor& e, std::size_t from, std::size_t to)
{
	if (from < to)
		replace(e, from, to - from, "", from);
}

// Deletes, and keeps what went for Ctrl+Y.
void kill(line_editor& e, std::size_t from, std::size_t to)
{
	if (from >= to)
		return;
	e.killed = e.line.substr(from, to - from);
	erase(e, from, to);
}

void undo_edit(line_editor& e)
{
	if (e.undo.empty())
		return;
	line_edit edit = std::move(e.undo.back());
	e.undo.pop_back();
	e.undo_bytes -= edit.removed.size() + edit.inserted.size();
	e.line.replace(edit.at, edit.inserted.size(), edit.removed);
	mark_stale(e, edit.at);
	// A dumb terminal's cursor stays at the end of the line.
	e.cursor = e.dumb ? e.line.size() : edit.cursor;
	e.cursor_moved = true;
}

void add_to_history(line_editor& e, const std::string& text)
{
	if (std::all_of(text.begin(), text.end(), is_blank))
		return;
	if (text.size() > history_limit || (!e.history.empty() && e.history.back() == text))
		return;
	e.history.push_back(text);
	e.history_bytes += text.size();
	while (e.history_bytes > history_limit) {
		e.history_bytes -= e.history.front().size();
		e.history.pop_front();
	}
}

// Shows history line `index` (the size of the history: the line being
// typed). The line left keeps its edits until Enter; the undo of one line
// does not reach into another.
void show_history(line_editor& e, std::size_t index)
{
	std::size_t n = e.history.size();
	if (index > n || index == e.history_index)
		return;
	if (e.history_index == n)
		e.newest = e.line;
	else if (e.line != e.history[e.history_index])
		e.edited[e.history_index] = e.line;
	else
		e.edited.erase(e.history_index);
	e.history_index = index;
	auto kept = e.edited.find(index);
	e.line = index == n ? e.newest : kept != e.edited.end() ? kept->second : e.history[index];
	e.cursor = e.line.size();
	mark_stale(e, 0);
	forget_undo(e);
}

void history_step(line_editor& e, bool back)
{
	if (back ? e.history_index > 0 : e.history_index < e.history.size())
		show_history(e, back ? e.history_index - 1 : e.history_index + 1);
}

void move_cursor(line_editor& e, std::size_t offset)
{
	if (e.dumb)
		return;
	e.cursor = offset;
	e.cursor_moved = true;
}

// Whether the character of `n` bytes at `p` separates words: a blank, a
// Tab, or the ideographic blank an input method types, which reads as a
// blank.
bool separates_words(const line_editor& e, std::size_t p, std::size_t n)
{
	if (n == 1)
		return is_blank(e.line[p]);
	if (reading_gb18030_by_name())
		return std::string_view(e.line).substr(p, n) == "\xa1\xa1";
	std::mbstate_t state{};
	wchar_t wc = 0;
	return std::mbrtowc(&wc, e.line.data() + p, n, &state) == n && wc == L'\u3000';
}

bool blank_before(line_editor& e, std::size_t offset)
{
	std::size_t p = previous_start(e, offset);
	return separates_words(e, p, offset - p);
}

bool blank_at(line_editor& e, std::size_t offset)
{
	return separates_words(e, offset, character_length(e.line, offset));
}

// Where the word before `offset` starts, past the blanks before it.
std::size_t word_start_before(line_editor& e, std::size_t offset)
{
	std::size_t p = offset;
	while (p > 0 && blank_before(e, p))
		p = previous_start(e, p);
	while (p > 0 && !blank_before(e, p))
		p = previous_start(e, p);
	return p;
}

// Where the word after `offset` ends, past the blanks before it.
std::size_t word_end_after(line_editor& e, std::size_t offset)
{
	std::size_t p = offset;
	while (p < e.line.size() && blank_at(e, p))
		p += character_length(e.line, p);
	while (p < e.line.size() && !blank_at(e, p))
		p += character_length(e.line, p);
	return p;
}

// Ctrl+T: the character before the cursor and the one under it change
// places, and the cursor goes past both; at the end of the line, the two
// before it.
void transpose(line_editor& e)
{
	std::size_t second = e.cursor < e.line.size() ? e.cursor : previous_start(e, e.cursor);
	std::size_t first = previous_start(e, second);
	if (second == first || second == e.line.size())
		return;
	std::size_t end = second + character_length(e.line, second);
	std::string swapped = e.line.substr(second, end - second) + e.line.substr(first, second - first);
	replace(e, first, end - first, swapped, end);
	e.cursor_moved = true;
}

void yank(line_editor& e)
{
	if (!e.killed.empty())
		replace(e, e.cursor, 0, e.killed, e.cursor + e.killed.size());
}

// Ctrl+R. While a search runs the line shows it; the line found, or the
// line as it was, comes back when it ends. The query is found with
// Knuth, Morris and Pratt's method, so that a search costs the bytes of
// history it reads, whatever they hold.
std::vector<std::size_t> borders_of(std::string_view pattern)
{
	std::vector<std::size_t> border(pattern.size() + 1, 0);
	for (std::size_t i = 1, k = 0; i < pattern.size(); i++) {
		while (k > 0 && pattern[i] != pattern[k])
			k = border[k];
		if (pattern[i] == pattern[k])
			k++;
		border[i + 1] = k;
	}
	return border;
}

std::size_t find_in(std::string_view text, std::string_view pattern, const std::vector<std::size_t>& border)
{
	for (std::size_t i = 0, k = 0; i < text.size(); i++) {
		while (k > 0 && text[i] != pattern[k])
			k = border[k];
		if (text[i] == pattern[k])
			k++;
		if (k == pattern.size())
			return i + 1 - k;
	}
	return std::string::npos;
}

const char search_label[] = "(reverse-i-search)`";
const char failed_search_label[] = "(failed reverse-i-search)`";

void show_search(line_editor& e)
{
	bool found = e.found != std::string::npos;
	const std::string& text = found ? e.history[e.found] : e.before_search;
	e.line = e.search_failed ? failed_search_label : search_label;
	e.line += e.query;
	e.line += "': ";
	std::size_t start = e.line.size();
	e.line += text;
	e.cursor = e.dumb ? e.line.size() : start + (found ? e.found_at : e.cursor_before_search);
	mark_stale(e, 0);
	e.cursor_moved = true;
}

// Looks for the query in the history from line `from` back.
void search_from(line_editor& e, std::size_t from)
{
	e.search_failed = false;
	if (e.query.empty()) {
		e.found = std::string::npos;
	} else {
		std::vector<std::size_t> border = borders_of(e.query);
		std::size_t i = std::min(from, e.history.size());
		for (; i-- > 0;) {
			std::size_t at = find_in(e.history[i], e.query, border);
			if (at != std::string::npos) {
				e.found = i;
				e.found_at = at;
				break;
			}
		}
		e.search_failed = i == std::string::npos;
	}
	show_search(e);
}

void start_search(line_editor& e)
{
	e.searching = true;
	e.before_search = e.line;
	e.cursor_before_search = e.cursor;
	e.query.clear();
	e.found = std::string::npos;
	search_from(e, e.history.size());
}

// A longer query is looked for from the line found on; where the shorter
// one was not found, neither is it.
void add_to_query(line_editor& e, std::string_view text)
{
	e.query += text;
	if (e.search_failed)
		show_search(e);
	else
		search_from(e, e.found == std::string::npos ? e.history.size() : e.found + 1);
}

void drop_from_query(line_editor& e)
{
	std::size_t p = 0;
	for (std::size_t n; p < e.query.size() && p + (n = character_length(e.query, p)) < e.query.size();)
		p += n;
	e.query.resize(p);
	search_from(e, e.history.size());
}

// Ends the search with the line found (`keep`), or with the line as it
// was.
void end_search(line_editor& e, bool keep)
{
	e.searching = false;
	bool found = keep && e.found != std::string::npos;
	e.line = e.before_search;
	e.cursor = e.cursor_before_search;
	mark_stale(e, 0);
	e.cursor_moved = true;
	if (!found)
		return;
	if (e.history_index == e.history.size())
		e.newest = e.before_search;
	e.history_index = e.found;
	const std::string& line = e.history[e.found];
	replace(e, 0, e.line.size(), line, e.dumb ? line.size() : e.found_at);
}

// The question the line answers, on the rows above it. Raw mode writes a
// line end as it is, so it goes back to the first column itself.
void draw_prompt(line_editor& e)
{
	for (char c : e.prompt)
		e.screen += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
}

void clear_screen(line_editor& e)
{
	// A dumb terminal gets the line again over itself.
	if (!e.dumb) {
		e.screen += "\x1b[H\x1b[J";
		draw_prompt(e);
	}
	e.screen_row = 0;
	e.screen_column = 0;
	mark_stale(e, 0);
}

enum class key {
	left, right, home, end, up, down, remove, word_left, word_right, remove_word,
	remove_word_before, oldest, newest, paste_start, paste_end, none
};

// The keys that a sequence names by a number, VT220's way: Home, End and
// Delete; 1 and 4 are the Linux console's Home and End.
key numbered_key(const std::string& number)
{
	if (number == "1" || number == "7")
		return key::home;
	if (number == "4" || number == "8")
		return key::end;
	if (number == "3")
		return key::remove;
	return key::none;
}

// Ctrl+Left, Ctrl+Right and Ctrl+Delete go by words; any other key with
// a modifier does what it does without one.
key with_ctrl(key k)
{
	switch (k) {
	case key::left: return key::word_left;
	case key::right: return key::word_right;
	case key::remove: return key::remove_word;
	default: return k;
	}
}

// Whether xterm's modifier parameter (the second: "1;5D") holds Ctrl: it
// is one more than the sum of Shift 1, Alt 2 and Ctrl 4.
bool has_ctrl(const std::string& parameters)
{
	std::size_t semicolon = parameters.find(';');
	if (semicolon == std::string::npos)
		return false;
	int m = 0;
	for (std::size_t i = semicolon + 1; i < parameters.size() && parameters[i] != ';'; i++) {
		if (parameters[i] < '0' || parameters[i] > '9' || m > 255)
			return false;
		m = m * 10 + (parameters[i] - '0');
	}
	return m > 0 && ((m - 1) & 4) != 0;
}

key plain_sequence_key(char final, const std::string& parameters);

// The key a whole sequence names: its final byte and its parameters, of
// which the first names the key and the second its modifiers. rxvt marks
// Ctrl with '^' and '@' after a number, and with ESC O before a lower-case
// arrow letter.
key sequence_key(char final, const std::string& parameters, bool single_shift)
{
	key k = plain_sequence_key(final, parameters);
	bool rxvt_ctrl = final == '^' || final == '@' || (single_shift && final >= 'a' && final <= 'd');
	// After ESC O, a lone parameter is the modifier.
	bool lone_modifier = single_shift && parameters.find(';') == std::string::npos;
	return rxvt_ctrl || has_ctrl(lone_modifier ? "1;" + parameters : parameters) ? with_ctrl(k) : k;
}

key plain_sequence_key(char final, const std::string& parameters)
{
	if (parameters.size() > parameter_limit || parameters.find_first_not_of("0123456789;") != std::string::npos)
		return key::none;
	std::string first = parameters.substr(0, parameters.find(';'));
	switch (final) {
	case '~':
		if (first == "200")
			return key::paste_start;
		if (first == "201")
			return key::paste_end;
		return numbered_key(first);
	// rxvt's Shift, Ctrl and Ctrl+Shift forms of the numbered keys.
	case '$':
	case '^':
	case '@': return numbered_key(first);
	case 'A': return key::up;
	case 'B': return key::down;
	case 'C': return key::right;
	case 'D': return key::left;
	case 'H': return key::home;
	case 'F': return key::end;
	default: break;
	}
	// rxvt's Shift and Ctrl arrows, ESC [ a and ESC O a to d.
	if (final >= 'a' && final <= 'd' && parameters.empty())
		return plain_sequence_key(static_cast<char>(final - 'a' + 'A'), parameters);
	return key::none;
}

void act(line_editor& e, key k)
{
	if (e.pasting) {
		if (k == key::paste_end) {
			e.pasting = false;
			e.held_blanks.clear();
		}
		return;
	}
	flush_insertion(e);
	if (e.searching && k != key::paste_start)
		end_search(e, true);
	switch (k) {
	case key::left: move_cursor(e, previous_start(e, e.cursor)); break;
	case key::word_left: move_cursor(e, word_start_before(e, e.cursor)); break;
	case key::word_right: move_cursor(e, word_end_after(e, e.cursor)); break;
	case key::remove_word: kill(e, e.cursor, word_end_after(e, e.cursor)); break;
	case key::remove_word_before: kill(e, word_start_before(e, e.cursor), e.cursor); break;
	case key::oldest: show_history(e, 0); break;
	case key::newest: show_history(e, e.history.size()); break;
	case key::right:
		if (e.cursor < e.line.size())
			move_cursor(e, e.cursor + character_length(e.line, e.cursor));
		break;
	case key::home: move_cursor(e, 0); break;
	case key::end: move_cursor(e, e.line.size()); break;
	case key::up: history_step(e, true); break;
	case key::down: history_step(e, false); break;
	case key::remove:
		if (e.cursor < e.line.size())
			erase(e, e.cursor, e.cursor + character_length(e.line, e.cursor));
		break;
	case key::paste_start: e.pasting = true; break;
	case key::paste_end:
	case key::none: break;
	}
}

void insert(line_editor& e, std::string_view text)
{
	if (e.pasting) {
		e.insertion += e.held_blanks;
		e.held_blanks.clear();
	}
	e.insertion += text;
	if (e.searching) {
		add_to_query(e, e.insertion);
		e.insertion.clear();
	}
}

// The parts of an escape sequence, as ECMA-48 orders them.
bool is_parameter_byte(char c)
{
	return c >= 0x30 && c <= 0x3f;
}

bool is_intermediate_byte(char c)
{
	return c >= 0x20 && c <= 0x2f;
}

bool is_final_byte(char c)
{
	return c >= 0x40 && c <= 0x7e;
}

bool is_control(char c)
{
	unsigned char u = static_cast<unsigned char>(c);
	return u < 0x20 || u == 0x7f;
}

void begin_sequence(line_editor& e, int state)
{
	e.escape = state;
	e.parameters.clear();
}

// One byte past the limit marks a sequence too long to name a key.
void keep_parameter(line_editor& e, char c)
{
	if (e.parameters.size() <= parameter_limit)
		e.parameters += c;
}

// The sequence is over; false tells that the byte was not part of it and
// must be taken again.
bool end_sequence(line_editor& e, bool taken)
{
	e.escape = no_escape;
	e.parameters.clear();
	return taken;
}

bool finish_sequence(line_editor& e, char final)
{
	key k = sequence_key(final, e.parameters, e.escape == single_shift);
	end_sequence(e, true);
	act(e, k);
	return true;
}

// Alt and a key, as a terminal sends it: Esc first. False for one that is
// not bound.
bool alt_key(line_editor& e, char c)
{
	if (e.pasting)
		return false;
	switch (c) {
	case 'b':
	case 'B': act(e, key::word_left); return true;
	case 'f':
	case 'F': act(e, key::word_right); return true;
	case 'd':
	case 'D': act(e, key::remove_word); return true;
	case '\x7f':
	case '\b': act(e, key::remove_word_before); return true;
	case '<': act(e, key::oldest); return true;
	case '>': act(e, key::newest); return true;
	default: return false;
	}
}

bool take_after_escape(line_editor& e, char c)
{
	switch (c) {
	case '[': begin_sequence(e, control_parameters); return true;
	case 'O': begin_sequence(e, single_shift); return true;
	// OSC, DCS, SOS, PM and APC: a terminal's reply, dropped whole.
	case ']':
	case 'P':
	case 'X':
	case '^':
	case '_': begin_sequence(e, terminal_string); return true;
	// The first Esc was one alone; the second begins anew.
	case '\x1b': return true;
	default: break;
	}
	if (alt_key(e, c))
		return end_sequence(e, true);
	// Alt and a printable key is not bound; Esc before any other key leaves
	// that key as it is.
	return end_sequence(e, c >= 0x20 && c < 0x7f);
}

bool take_control_sequence(line_editor& e, char c)
{
	bool in_parameters = e.escape == control_parameters;
	if (in_parameters && is_parameter_byte(c)) {
		keep_parameter(e, c);
		return true;
	}
	// rxvt ends its Shift forms of the numbered keys with '$', which
	// ECMA-48 counts as an intermediate byte; no sequence a terminal sends
	// has a bare number before one.
	if (in_parameters && c == '$' && !e.parameters.empty() &&
			e.parameters.find_first_not_of("0123456789") == std::string::npos)
		return finish_sequence(e, c);
	if (is_intermediate_byte(c)) {
		e.escape = control_intermediates;
		return true;
	}
	if (in_parameters && c == '[' && e.parameters.empty()) {
		// The Linux console's F1 to F5: ESC [ [ and a letter.
		e.escape = function_key;
		return true;
	}
	if (!is_final_byte(c))
		return end_sequence(e, false);
	if (!in_parameters)
		return end_sequence(e, true);
	return finish_sequence(e, c);
}

bool take_single_shift(line_editor& e, char c)
{
	// Some terminals put xterm's modifier between ESC O and the key.
	if (is_parameter_byte(c)) {
		keep_parameter(e, c);
		return true;
	}
	if (!is_final_byte(c))
		return end_sequence(e, false);
	return finish_sequence(e, c);
}

// A terminal string ends at BEL or at ST (ESC \); any other ESC ends it
// too, as ECMA-48 has it, and begins a sequence of its own. No reply a
// terminal sends holds another control: one is a key that a person typed
// after a stray Alt+], and cuts the string short.
bool take_string_byte(line_editor& e, char c)
{
	if (c == '\a')
		return end_sequence(e, true);
	if (c == '\x1b') {
		e.escape = after_escape;
		return true;
	}
	if (is_control(c))
		return end_sequence(e, false);
	return true;
}

// Returns false when the byte ends the sequence without belonging to it,
// and must be taken again as a key of its own.
bool take_escape(line_editor& e, char c)
{
	if (e.escape == terminal_string)
		return take_string_byte(e, c);
	// A character beyond ASCII continues no sequence.
	if (!is_ascii(c))
		return end_sequence(e, false);
	switch (e.escape) {
	case after_escape: return take_after_escape(e, c);
	case single_shift: return take_single_shift(e, c);
	case function_key: return end_sequence(e, is_final_byte(c));
	default: return take_control_sequence(e, c);
	}
}

// A byte of a character beyond ASCII, or one after its start; false when
// the bytes before it are one broken piece, and it begins something new.
bool take_character_byte(line_editor& e, char c)
{
	e.partial += c;
	text_piece p = first_piece(e.partial);
	if (p.kind == piece_kind::unfinished)
		return true;
	int w = p.kind == piece_kind::character ? wcwidth(p.wc) : -1;
	insert(e, w == 1 || w == 2 ? std::string_view(e.partial) : std::string_view("?"));
	bool whole = p.length == e.partial.size();
	e.partial.clear();
	return whole;
}

edit_event take_pasted(line_editor& e, char c, bool cr)
{
	e.after_cr = c == '\r';
	if (c == '\n' && cr)
		return edit_event::none;
	if (c == '\r' || c == '\n' || c == '\v' || c == '\f')
		e.held_blanks += ' ';
	else if (is_blank(c))
		e.held_blanks += c;
	else if (c == '\x1b')
		e.escape = after_escape;
	else if (c == '\x03')
		return edit_event::interrupt;
	else if (c < 0x20 || c == 0x7f)
		insert(e, "?");
	else
		insert(e, std::string_view(&c, 1));
	return edit_event::none;
}

edit_event accept(line_editor& e)
{
	leave_line(e);
	add_to_history(e, e.line);
	e.finished = std::move(e.line);
	e.line.clear();
	return edit_event::line;
}

// A control key while a search runs: Ctrl+R looks further back, Ctrl+G
// gives the line back as it was, Backspace shortens the query. Any other
// key ends the search with the line found and then does what it does;
// false for those.
bool search_key(line_editor& e, char c, bool cr)
{
	switch (c) {
	case '\x12': search_from(e, e.found == std::string::npos ? e.history.size() : e.found); return true;
	case '\x07': end_search(e, false); return true;
	case '\x7f':
	case '\b': drop_from_query(e); return true;
	case '\x1b': return false;
	case '\n':
		if (cr)
			return true;
		break;
	default: break;
	}
	end_search(e, true);
	return false;
}

edit_event take_key(line_editor& e, char c, bool cr)
{
	e.after_cr = c == '\r';
	if (c >= 0x20 && c < 0x7f) {
		insert(e, std::string_view(&c, 1));
		return edit_event::none;
	}
	if (c == '\t') {
		insert(e, "\t");
		return edit_event::none;
	}
	flush_insertion(e);
	if (e.searching && search_key(e, c, cr))
		return edit_event::none;
	switch (c) {
	case '\r': return accept(e);
	case '\n':
		// A line end sent as CR LF is one Enter.
		return cr ? edit_event::none : accept(e);
	case '\x1b': e.escape = after_escape; break;
	case '\x01': move_cursor(e, 0); break;
	case '\x05': move_cursor(e, e.line.size()); break;
	case '\x02': act(e, key::left); break;
	case '\x06': act(e, key::right); break;
	case '\x10': act(e, key::up); break;
	case '\x0e': act(e, key::down); break;
	case '\x7f':
	case '\b': erase(e, previous_start(e, e.cursor), e.cursor); break;
	case '\x04':
		if (e.line.empty()) {
			leave_line(e);
			return edit_event::end_of_input;
		}
		act(e, key::remove);
		break;
	case '\x15': kill(e, 0, e.cursor); break;
	case '\x0b': kill(e, e.cursor, e.line.size()); break;
	case '\x17': kill(e, word_start_before(e, e.cursor), e.cursor); break;
	case '\x19': yank(e); break;
	case '\x14': transpose(e); break;
	case '\x1f': undo_edit(e); break;
	case '\x12': start_search(e); break;
	case '\x0c': clear_screen(e); break;
	case '\x03': leave_line(e); return edit_event::interrupt;
	case '\x1a': return edit_event::suspend;
	default: break;
	}
	return edit_event::none;
}

// Returns false when the byte must be taken again.
bool take_byte(line_editor& e, char c, edit_event& event)
{
	bool cr = e.after_cr;
	e.after_cr = false;
	if (!e.partial.empty())
		return take_character_byte(e, c);
	if (e.escape != no_escape)
		return take_escape(e, c);
	if (!is_ascii(c))
		return take_character_byte(e, c);
	event = e.pasting ? take_pasted(e, c, cr) : take_key(e, c, cr);
	return true;
}

} // namespace

int pending_keys_timeout_ms(const line_editor& e)
{
	if (!e.partial.empty() || e.escape != no_escape)
		return escape_timeout_ms;
	return e.pasting ? paste_timeout_ms : -1;
}

void time_out_pending_keys(line_editor& e)
{
	if (!e.partial.empty()) {
		e.partial.clear();
		insert(e, "?");
	} else if (e.escape != no_escape) {
		bool lone = e.escape == after_escape;
		end_sequence(e, true);
		if (lone && e.searching)
			end_search(e, false);
	} else {
		act(e, key::paste_end);
	}
	flush_insertion(e);
}

void start_line(line_editor& e)
{
	e.line.clear();
	e.cursor = 0;
	e.finished.clear();
	e.partial.clear();
	e.escape = no_escape;
	e.pasting = false;
	e.held_blanks.clear();
	e.insertion.clear();
	e.history_index = e.history.size();
	e.newest.clear();
	e.edited.clear();
	forget_undo(e);
	e.searching = false;
	e.screen_row = 0;
	e.screen_column = 0;
	e.stale = std::string::npos;
	e.cursor_moved = false;
	e.dumb_cells = 0;
	e.marks.assign(1, {0, 0, 0});
	e.drawn_to = 0;
}

edit_event take_keys(line_editor& e, std::string_view keys, std::size_t& used)
{
	edit_event event = edit_event::none;
	used = 0;
	while (used < keys.size() && event == edit_event::none)
		if (take_byte(e, keys[used], event))
			used++;
	flush_insertion(e);
	return event;
}

edit_event take_queued_keys(line_editor& e, byte_queue& keys, std::string& line)
{
	while (!is_empty(keys)) {
		std::size_t used = 0;
		edit_event event = take_keys(e, std::string_view(keys.bytes).substr(keys.start), used);
		keys.start += used;
		if (event == edit_event::line) {
			line = std::move(e.finished);
			line += '\n';
		}
		if (event != edit_event::none)
			return event;
	}
	return edit_event::none;
}

void refresh_line(line_editor& e)
{
	flush_insertion(e);
	if (e.dumb) {
		refresh_dumb(e);
		return;
	}
	if (e.stale != std::string::npos)
		redraw_stale(e);
	if (e.cursor_moved) {
		draw_ahead_of(e, e.cursor);
		layout_mark m = cell_of(e, e.cursor);
		move_to(e, m.row, m.column);
		e.cursor_moved = false;
	}
}

void screen_written(line_editor& e)
{
	if (e.screen.capacity() > (1 << 20))
		std::string().swap(e.screen);
	e.screen.clear();
}

void leave_line(line_editor& e)
{
	refresh_line(e);
	if (!e.dumb) {
		draw_ahead_of(e, e.line.size());
		layout_mark m = cell_of(e, e.line.size());
		move_to(e, m.row, m.column);
	}
	e.screen += "\r\n";
}

void redraw_line(line_editor& e)
{
	draw_prompt(e);
	e.screen_row = 0;
	e.screen_column = 0;
	e.dumb_cells = 0;
	mark_stale(e, 0);
	refresh_line(e);
}

void resize_line(line_editor& e, long columns)
{
	if (e.dumb || columns == e.columns)
		return;
	long rows_above = e.screen_row;
	e.columns = columns;
	e.marks.assign(1, {0, 0, 0});
	// The terminal has rewrapped the line with the cursor on its character.
	// Of the rows above the cursor it still shows no more than it showed
	// before: one that keeps the cursor's row on the screen pushes the rest
	// into its scrollback. The line is drawn again from the first row that
	// can be reached.
	layout_mark m = cell_of(e, e.cursor);
	e.screen_row = m.row;
	e.screen_column = m.column;
	long first = m.row - std::min(m.row, rows_above);
	move_to(e, first, 0);
	e.screen += "\x1b[J";
	layout_mark from = advance(e, {0, 0, 0}, e.line.size(), first);
	e.stale = std::string::npos;
	draw_from(e, from, drawing_limit(e, e.cursor));
	refresh_line(e);
}

void note_output(line_editor& e, std::string_view text)
{
	// A question is short: of a longer line only as much is kept as tells
	// that it is none.
	constexpr std::size_t longest_prompt = 4096;
	auto keep = [](std::string& kept, std::string_view more) {
		kept.append(more.substr(0, longest_prompt + 1 - std::min(kept.size(), longest_prompt + 1)));
	};
	std::size_t end = text.rfind('\n');
	if (end == std::string_view::npos) {
		keep(e.output_tail, text);
		return;
	}
	std::size_t start = text.substr(0, end).rfind('\n');
	if (start == std::string_view::npos) {
		keep(e.output_tail, text.substr(0, end + 1));
		e.prompt = std::move(e.output_tail);
	} else {
		e.prompt.clear();
		keep(e.prompt, text.substr(start + 1, end - start));
	}
	if (e.prompt.size() > longest_prompt)
		e.prompt.clear();
	e.output_tail.clear();
	keep(e.output_tail, text.substr(end + 1));
}
