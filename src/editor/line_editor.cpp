#include "editor/line_editor.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "editor/characters.h"

namespace {

void mark_stale(line_editor& e, std::size_t offset)
{
	line_changed(e.view, offset);
}

void cursor_moved(line_editor& e)
{
	cursor_moved(e.view);
}

std::size_t previous_start(line_editor& e, std::size_t offset)
{
	return start_before(e.view, e.line, offset);
}

void forget_undo(line_editor& e)
{
	e.undo.clear();
	e.undo_bytes = 0;
	e.paste_edit_open = false;
}

// The changes kept take at most as much as the history may; one larger
// than that cannot be kept, nor any before it.
void keep_undo_bounded(line_editor& e)
{
	while (e.undo_bytes > history_limit) {
		e.undo_bytes -= e.undo.front().removed.size() + e.undo.front().inserted.size();
		e.undo.pop_front();
	}
}

// A paste comes in pieces: one after the first goes into the change the
// first made. Where the paste's first pieces were too large to keep, no
// change is kept.
bool continues_paste(const line_editor& e, std::size_t at, std::size_t count)
{
	return e.paste_edit_open && count == 0 &&
		(e.undo.empty() || e.undo.back().at + e.undo.back().inserted.size() == at);
}

// Every change to the line goes through here, so that it can be taken
// back; one that changes nothing is no change.
void replace(line_editor& e, std::size_t at, std::size_t count, std::string_view text, std::size_t cursor)
{
	std::size_t cursor_before = e.cursor;
	e.cursor = cursor;
	if (e.line.compare(at, count, text) == 0)
		return;
	if (continues_paste(e, at, count)) {
		if (!e.undo.empty()) {
			e.undo.back().inserted += text;
			e.undo_bytes += text.size();
			keep_undo_bounded(e);
		}
	} else if (count + text.size() > history_limit) {
		forget_undo(e);
	} else {
		e.undo.push_back({at, e.line.substr(at, count), std::string(text), cursor_before});
		e.undo_bytes += count + text.size();
		keep_undo_bounded(e);
	}
	e.paste_edit_open = false;
	e.line.replace(at, count, text);
	mark_stale(e, at);
}

void add_pasted_to_query(line_editor& e);

void flush_insertion(line_editor& e)
{
	if (e.insertion.empty())
		return;
	if (e.searching) {
		if (!e.keys.pasting)
			add_pasted_to_query(e);
		return;
	}
	replace(e, e.cursor, 0, e.insertion, e.cursor + e.insertion.size());
	e.paste_edit_open = e.keys.pasting;
	e.insertion.clear();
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
	e.paste_edit_open = false;
	e.line.replace(edit.at, edit.inserted.size(), edit.removed);
	mark_stale(e, edit.at);
	// A dumb terminal's cursor stays at the end of the line.
	e.cursor = e.view.dumb ? e.line.size() : edit.cursor;
	cursor_moved(e);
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

// History line `index` as it stands, with the edits made to it since
// this line began.
const std::string& history_line(const line_editor& e, std::size_t index)
{
	auto kept = e.edited.find(index);
	return kept != e.edited.end() ? kept->second : e.history[index];
}

// The line shown, `shown`, is left: it keeps its edits until Enter.
void keep_edits(line_editor& e, const std::string& shown)
{
	if (e.history_index == e.history.size())
		e.newest = shown;
	else if (shown != e.history[e.history_index])
		e.edited[e.history_index] = shown;
	else
		e.edited.erase(e.history_index);
}

// Shows history line `index` (the size of the history: the line being
// typed), with the cursor at `cursor` (npos: its end). The undo of one
// line does not reach into another.
void show_history(line_editor& e, std::size_t index, std::size_t cursor = std::string::npos)
{
	std::size_t n = e.history.size();
	if (index > n || index == e.history_index)
		return;
	keep_edits(e, e.line);
	e.history_index = index;
	e.line = index == n ? e.newest : history_line(e, index);
	e.cursor = e.view.dumb ? e.line.size() : std::min(cursor, e.line.size());
	mark_stale(e, 0);
	cursor_moved(e);
	forget_undo(e);
}

void history_step(line_editor& e, bool back)
{
	if (back ? e.history_index > 0 : e.history_index < e.history.size())
		show_history(e, back ? e.history_index - 1 : e.history_index + 1);
}

void move_cursor(line_editor& e, std::size_t offset)
{
	if (e.view.dumb)
		return;
	e.cursor = offset;
	cursor_moved(e);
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

bool blank_at(line_editor& e, std::size_t offset)
{
	return separates_words(e, offset, character_length(e.line, offset));
}

// Where the word before `offset` starts, past the blanks before it. The
// characters are gone back over a stretch at a time, so that a word of
// megabytes costs its length.
std::size_t word_start_before(line_editor& e, std::size_t offset)
{
	std::vector<std::size_t> starts;
	std::size_t p = offset;
	bool in_word = false;
	while (p > 0) {
		if (starts.empty())
			starts = starts_before(e.view, e.line, p);
		std::size_t q = starts.back();
		bool blank = separates_words(e, q, p - q);
		if (in_word && blank)
			break;
		in_word = !blank;
		starts.pop_back();
		p = q;
	}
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
	cursor_moved(e);
}

void yank(line_editor& e)
{
	if (!e.killed.empty())
		replace(e, e.cursor, 0, e.killed, e.cursor + e.killed.size());
}

// Ctrl+R. While a search runs the line shows it; the line found, or the
// line as it was, comes back when it ends. The lines are searched as they
// stand, edits and all. The query is found with Knuth, Morris and Pratt's
// method, so that a search costs the bytes of history it reads, whatever
// they hold; the query's borders grow with it.
void grow_borders(std::vector<std::size_t>& border, std::string_view pattern)
{
	// border[i]: the longest proper border of the pattern's first i bytes.
	while (border.size() < 2)
		border.push_back(0);
	for (std::size_t i = border.size() - 1; i < pattern.size(); i++) {
		std::size_t k = border[i];
		while (k > 0 && pattern[i] != pattern[k])
			k = border[k];
		if (pattern[i] == pattern[k])
			k++;
		border.push_back(k);
	}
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
	const std::string& text = found ? history_line(e, e.found) : e.before_search;
	std::string shown = e.search_failed ? failed_search_label : search_label;
	shown += e.query;
	shown += "': ";
	std::size_t start = shown.size();
	shown += text;
	e.line = std::move(shown);
	e.cursor = e.view.dumb ? e.line.size() : start + (found ? e.found_at : e.cursor_before_search);
	mark_stale(e, 0);
	cursor_moved(e);
}

// Looks for the query in the history from line `from` back.
void search_from(line_editor& e, std::size_t from)
{
	e.search_failed = false;
	if (e.query.empty()) {
		e.found = std::string::npos;
		return;
	}
	std::size_t i = std::min(from, e.history.size());
	for (; i-- > 0;) {
		std::size_t at = find_in(history_line(e, i), e.query, e.query_borders);
		if (at != std::string::npos) {
			e.found = i;
			e.found_at = at;
			break;
		}
	}
	e.search_failed = i == std::string::npos;
}

void start_search(line_editor& e)
{
	keep_edits(e, e.line);
	e.searching = true;
	e.before_search = e.line;
	e.cursor_before_search = e.cursor;
	e.query.clear();
	e.query_borders.clear();
	e.found = std::string::npos;
	search_from(e, e.history.size());
	show_search(e);
}

// A longer query is looked for from where the shorter one was found on:
// still there, it is the first in that line too. Where the shorter one was
// not found, neither is it.
void add_to_query(line_editor& e, std::string_view text)
{
	std::size_t matched = e.query.size();
	e.query += text;
	grow_borders(e.query_borders, e.query);
	if (e.search_failed)
		return;
	if (e.found != std::string::npos && history_line(e, e.found).compare(e.found_at + matched, text.size(), text) == 0)
		return;
	search_from(e, e.found == std::string::npos ? e.history.size() : e.found + 1);
}

void drop_from_query(line_editor& e)
{
	std::size_t p = 0;
	for (std::size_t n; p < e.query.size() && p + (n = character_length(e.query, p)) < e.query.size();)
		p += n;
	e.query.resize(p);
	e.query_borders.resize(std::min(e.query_borders.size(), p + 1));
	search_from(e, e.history.size());
	show_search(e);
}

// Ends the search with the line found (`keep`), or with the line as it
// was. The line found is shown as Up and Down show a line.
void end_search(line_editor& e, bool keep)
{
	e.searching = false;
	e.line = e.before_search;
	e.cursor = e.cursor_before_search;
	mark_stale(e, 0);
	cursor_moved(e);
	if (!keep || e.found == std::string::npos)
		return;
	if (e.found == e.history_index)
		move_cursor(e, e.found_at);
	else
		show_history(e, e.found, e.found_at);
}

edit_event accept(line_editor& e)
{
	leave_line(e);
	add_to_history(e, e.line);
	e.finished = std::move(e.line);
	e.line.clear();
	return edit_event::line;
}

// While a search runs, Ctrl+R looks further back, Ctrl+G or Esc alone
// gives the line back as it was, Backspace shortens the query, and an Esc
// or a paste begun goes on with it. Any other key ends the search with
// the line found and then does what it does; false for those.
bool search_key(line_editor& e, key k)
{
	switch (k) {
	case key::ctrl_r:
		search_from(e, e.found == std::string::npos ? e.history.size() : e.found);
		show_search(e);
		return true;
	case key::ctrl_g:
	case key::lone_escape: end_search(e, false); return true;
	case key::backspace: drop_from_query(e); return true;
	case key::escape:
	case key::paste_start: return false;
	default: end_search(e, true); return false;
	}
}

// Typed, the query grows by one character at a time, so that where a
// longer query is not found the line found last stays shown; pasted, it
// grows by the whole paste, once it has come.
void add_typed_to_query(line_editor& e, std::string_view text)
{
	for (std::size_t i = 0, n; i < text.size(); i += n) {
		n = is_ascii(text[i]) ? 1 : text.size() - i;
		add_to_query(e, text.substr(i, n));
	}
	show_search(e);
}

void add_pasted_to_query(line_editor& e)
{
	add_to_query(e, e.insertion);
	e.insertion.clear();
	show_search(e);
}

void insert(line_editor& e, std::string_view text)
{
	if (!e.searching || e.keys.pasting) {
		e.insertion += text;
		return;
	}
	if (!e.insertion.empty())
		add_pasted_to_query(e);
	add_typed_to_query(e, text);
}

void delete_at_cursor(line_editor& e)
{
	if (e.cursor < e.line.size())
		erase(e, e.cursor, e.cursor + character_length(e.line, e.cursor));
}

edit_event act(line_editor& e, decoded_key d)
{
	key k = d.k;
	if (k == key::text) {
		insert(e, d.text);
		return edit_event::none;
	}
	if (k == key::none)
		return edit_event::none;
	flush_insertion(e);
	if (e.searching && search_key(e, k))
		return edit_event::none;
	switch (k) {
	case key::enter: return accept(e);
	case key::ctrl_a:
	case key::home: move_cursor(e, 0); break;
	case key::ctrl_e:
	case key::end: move_cursor(e, e.line.size()); break;
	case key::ctrl_b:
	case key::left: move_cursor(e, previous_start(e, e.cursor)); break;
	case key::ctrl_f:
	case key::right:
		if (e.cursor < e.line.size())
			move_cursor(e, e.cursor + character_length(e.line, e.cursor));
		break;
	case key::ctrl_left:
	case key::alt_b: move_cursor(e, word_start_before(e, e.cursor)); break;
	case key::ctrl_right:
	case key::alt_f: move_cursor(e, word_end_after(e, e.cursor)); break;
	case key::ctrl_p:
	case key::up: history_step(e, true); break;
	case key::ctrl_n:
	case key::down: history_step(e, false); break;
	case key::alt_less: show_history(e, 0); break;
	case key::alt_greater: show_history(e, e.history.size()); break;
	case key::backspace: erase(e, previous_start(e, e.cursor), e.cursor); break;
	case key::del: delete_at_cursor(e); break;
	case key::ctrl_d:
		if (e.line.empty()) {
			leave_line(e);
			return edit_event::end_of_input;
		}
		delete_at_cursor(e);
		break;
	case key::ctrl_u: kill(e, 0, e.cursor); break;
	case key::ctrl_k: kill(e, e.cursor, e.line.size()); break;
	case key::ctrl_w:
	case key::alt_backspace: kill(e, word_start_before(e, e.cursor), e.cursor); break;
	case key::ctrl_delete:
	case key::alt_d: kill(e, e.cursor, word_end_after(e, e.cursor)); break;
	case key::ctrl_y: yank(e); break;
	case key::ctrl_t: transpose(e); break;
	case key::ctrl_underscore: undo_edit(e); break;
	case key::ctrl_r: start_search(e); break;
	case key::ctrl_l: clear_screen(e.view); break;
	case key::ctrl_c: leave_line(e); return edit_event::interrupt;
	case key::ctrl_z: return edit_event::suspend;
	case key::ctrl_g:
	case key::escape:
	case key::lone_escape:
	case key::paste_start:
	case key::other:
	case key::text:
	case key::none: break;
	}
	return edit_event::none;
}

} // namespace

int pending_keys_timeout_ms(const line_editor& e)
{
	return decoder_timeout_ms(e.keys);
}

void time_out_pending_keys(line_editor& e)
{
	act(e, time_out_decoder(e.keys));
	flush_insertion(e);
}

void start_line(line_editor& e)
{
	e.line.clear();
	e.cursor = 0;
	e.finished.clear();
	reset_decoder(e.keys);
	e.insertion.clear();
	e.history_index = e.history.size();
	e.newest.clear();
	e.edited.clear();
	forget_undo(e);
	e.searching = false;
	start_screen(e.view);
}

edit_event take_keys(line_editor& e, std::string_view keys, std::size_t& used)
{
	edit_event event = edit_event::none;
	used = 0;
	while (used < keys.size() && event == edit_event::none) {
		decoded_key d = decode_keys(e.keys, keys.substr(used));
		used += d.used;
		event = act(e, d);
	}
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
	refresh_screen(e.view, e.line, e.cursor);
}

void screen_written(line_editor& e)
{
	screen_written(e.view);
}

void leave_line(line_editor& e)
{
	// A search cut short by the end of input or Ctrl+C gives the line found.
	if (e.searching) {
		if (!e.insertion.empty())
			add_pasted_to_query(e);
		end_search(e, true);
	}
	flush_insertion(e);
	leave_screen_line(e.view, e.line, e.cursor);
}

void redraw_line(line_editor& e)
{
	flush_insertion(e);
	redraw_screen_line(e.view, e.line, e.cursor);
}

void note_output(line_editor& e, std::string_view text)
{
	note_screen_output(e.view, text);
}

void set_terminal(line_editor& e, long columns, long rows, bool dumb)
{
	e.view.columns = columns;
	e.view.rows = rows > 0 ? rows : unknown_height;
	e.view.dumb = dumb;
}

void resize_line(line_editor& e, long columns, long rows)
{
	e.view.rows = rows > 0 ? rows : unknown_height;
	flush_insertion(e);
	resize_screen(e.view, e.line, e.cursor, columns);
}

const std::string& line_of(const line_editor& e)
{
	return e.line;
}

const std::string& finished_line(const line_editor& e)
{
	return e.finished;
}

std::size_t cursor_of(const line_editor& e)
{
	return e.cursor;
}

std::string_view screen_of(const line_editor& e)
{
	return e.view.bytes;
}

bool in_paste(const line_editor& e)
{
	return e.keys.pasting;
}
