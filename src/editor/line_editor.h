// The line editor's core: the keys a person types go in, the line, its
// cursor and the bytes that bring the terminal's screen up to date come
// out. It does no I/O. The keys are decoded in key_decoder, the screen is
// drawn by line_screen, and the editing of the line is here. Characters
// are the terminal's (characters.h): those of the locale's LC_CTYPE, their
// cell widths from wcwidth, or GB18030's known by the locale's name alone,
// two cells for each of more than a byte.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/key_decoder.h"
#include "editor/line_screen.h"
#include "text/byte_queue.h"

enum class edit_event {
	none,         // the keys are used up; the line is still being edited
	line,         // Enter: `finished_line` gives the line
	end_of_input, // Ctrl+D on an empty line
	interrupt,    // Ctrl+C
	suspend,      // Ctrl+Z
};

// One change to the line, to be taken back: at `at`, `removed` gave way to
// `inserted`; the cursor stood at `cursor` before.
struct line_edit {
	std::size_t at;
	std::string removed;
	std::string inserted;
	std::size_t cursor;
};

struct line_editor {
	key_decoder keys;
	line_screen view;

	// The line in the terminal's encoding, each invalid byte sequence and
	// each character that has no cell width replaced by '?'; the cursor is
	// a byte offset into it, always at the start of a character.
	std::string line;
	std::size_t cursor = 0;
	std::string finished;
	// Text typed or pasted but not yet put into the line: a run of
	// characters goes in at once, however long.
	std::string insertion;

	// Lines of this run, oldest first, and the one shown; the lines recalled
	// and edited, as edited, until Enter.
	std::deque<std::string> history;
	std::size_t history_bytes = 0;
	std::size_t history_index = 0;
	std::string newest;
	std::map<std::size_t, std::string> edited;

	// What Ctrl+U, Ctrl+K or a word key deleted last, for Ctrl+Y; the
	// changes to this line, oldest first, for undo.
	std::string killed;
	std::deque<line_edit> undo;
	std::size_t undo_bytes = 0;
	// A paste comes in pieces, as the terminal sends it, and is one edit:
	// the pieces still to come go into the last change.
	bool paste_edit_open = false;

	// Ctrl+R: the text searched for, the history line found and where in
	// it (npos while none is), the line as it was before; the line shown
	// meanwhile is the search's.
	bool searching = false;
	bool search_failed = false;
	std::string query;
	std::vector<std::size_t> query_borders;
	std::size_t found = std::string::npos;
	std::size_t found_at = 0;
	std::string before_search;
	std::size_t cursor_before_search = 0;
};

// The most bytes of history kept; the oldest lines go first.
constexpr std::size_t history_limit = 4 << 20;

// Begins a new line with the terminal's cursor at the start of a row.
void start_line(line_editor& e);
// Takes keys until they run out or an event comes; `used` tells how many
// bytes were taken, the rest belong after the event.
edit_event take_keys(line_editor& e, std::string_view keys, std::size_t& used);
// Takes the keys queued until they run out (none) or an event comes; at
// a line, `line` gets it with its newline.
edit_event take_queued_keys(line_editor& e, byte_queue& keys, std::string& line);
// Appends to the screen's bytes (screen_of) what brings the terminal up to
// date.
void refresh_line(line_editor& e);
// The screen's bytes have been written: empties them, and lets go of the
// room that a long paste's echo took.
void screen_written(line_editor& e);
// Moves the terminal's cursor below the line, onto a row of its own.
void leave_line(line_editor& e);
// The question and the line again from its start, on a new row (after a
// suspension).
void redraw_line(line_editor& e);
// The program wrote `text` to the terminal, in its encoding: its last line
// is the question that the next line answers.
void note_output(line_editor& e, std::string_view text);
// The terminal is `columns` wide and `rows` high (0: unknown), and a dumb
// one takes no cursor movement; for the line about to begin.
void set_terminal(line_editor& e, long columns, long rows, bool dumb);
// The terminal is now `columns` wide and `rows` high, and has rewrapped
// what it showed.
void resize_line(line_editor& e, long columns, long rows);

// How long, in ms, the keys taken so far may wait for the rest of what they
// began; -1 when nothing is pending.
int pending_keys_timeout_ms(const line_editor& e);
// That time passed without a further byte: ends what was pending. A lone
// Esc, and a sequence or terminal string cut off, do nothing; a character
// cut off is one '?'; a paste ends as at its end marker. In a paste, what
// was begun in it ends first, and the paste waits on.
void time_out_pending_keys(line_editor& e);

// What the editor holds: the line as it stands, the cursor's byte offset
// into it, the bytes for the terminal, and whether a paste is coming in.
const std::string& line_of(const line_editor& e);
const std::string& finished_line(const line_editor& e);
std::size_t cursor_of(const line_editor& e);
std::string_view screen_of(const line_editor& e);
bool in_paste(const line_editor& e);
