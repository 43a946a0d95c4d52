// The line editor's core under libFuzzer: any keys, in pieces of any size,
// at any width from one column, on a terminal of a few rows or of any
// height, a dumb terminal too, with resizes and pauses between the pieces.
// After each piece the cursor must stand at the start of a character of
// the line, and a screen model fed all the core wrote must show the line
// (on a low terminal, as far as it is drawn below the cursor) and the
// cursor exactly.
#include <algorithm>
#include <climits>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>
#include <utility>

#include "editor/characters.h"
#include "editor/line_editor.h"
#include "support/screen_model.h"

namespace {

// The terminal the editor is told of.
struct terminal {
	long columns;
	long rows;
	bool dumb;
};

bool on_character_start(const line_editor& e)
{
	std::size_t i = 0;
	while (i < cursor_of(e))
		i += character_length(line_of(e), i);
	return i == cursor_of(e);
}

void fail(const char* what, const std::string& detail)
{
	std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
	std::abort();
}

bool is_full_width(const std::string& character)
{
	std::mbstate_t state{};
	wchar_t wc = 0;
	std::size_t n = std::mbrtowc(&wc, character.data(), character.size(), &state);
	return n == character.size() && wcwidth(wc) == 2;
}

// What the screen shows of the line, and the cursor's byte in it: the part
// drawn so far, a full-width character as a '?' on one column, a Tab as a
// blank.
std::pair<std::string, std::size_t> shown_part(const line_editor& e, const terminal& t)
{
	std::size_t end = t.rows > 0 && !t.dumb ? e.view.drawn_to : line_of(e).size();
	std::string shown;
	std::size_t cursor = 0;
	for (std::size_t i = 0; i < end;) {
		std::size_t n = character_length(line_of(e), i);
		if (i == cursor_of(e))
			cursor = shown.size();
		bool too_wide = t.columns == 1 && !t.dumb && is_full_width(line_of(e).substr(i, n));
		shown += too_wide ? std::string("?") : line_of(e).substr(i, n);
		i += n;
	}
	if (cursor_of(e) >= end)
		cursor = shown.size();
	std::replace(shown.begin(), shown.end(), '\t', ' ');
	return {shown, cursor};
}

void check(const line_editor& e, const terminal& t, const screen_model& s)
{
	if (cursor_of(e) > line_of(e).size() || !on_character_start(e))
		fail("cursor outside the line", std::to_string(cursor_of(e)));
	if (cursor_of(e) > e.view.drawn_to && !t.dumb)
		fail("cursor beyond what is drawn", std::to_string(cursor_of(e)) + " > " + std::to_string(e.view.drawn_to));
	auto [shown, cursor] = shown_part(e, t);
	std::string difference = screen_difference(s, shown, cursor);
	if (!difference.empty())
		fail("screen", difference);
}

// The byte 0xff stands for a pause in which what the keys left pending
// times out; a pause ends one thing begun, and a paste only once nothing
// begun in it is left.
constexpr char pause_byte = '\xff';

constexpr std::size_t longest_line = 256 << 10;

void pause(line_editor& e)
{
	int before = pending_keys_timeout_ms(e);
	if (before < 0)
		return;
	if (before != escape_timeout_ms && before != paste_timeout_ms)
		fail("pending time", std::to_string(before));
	time_out_pending_keys(e);
	int after = pending_keys_timeout_ms(e);
	if (after == before || (after >= 0 && before == paste_timeout_ms))
		fail("still pending after a pause", std::to_string(after));
}

screen_model new_screen(const terminal& t)
{
	return screen_model{t.dumb ? 1L << 20 : t.columns, {}, 0, 0, false};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	std::setlocale(LC_CTYPE, "C.UTF-8");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	if (size < 2)
		return 0;
	terminal t{1 + data[0] % 41, data[1] >= 192 ? 1 + data[1] % 8 : 0, data[0] >= 250};
	line_editor e;
	set_terminal(e, t.columns, t.rows, t.dumb);
	std::size_t piece = 1 + data[1] % 64;
	std::string_view keys(reinterpret_cast<const char*>(data) + 2, size - 2);
	start_line(e);
	screen_model s = new_screen(t);
	for (std::size_t round = 0; !keys.empty(); round++) {
		std::string_view part = keys.substr(0, piece);
		// Now and then the window changes width, to that of the next byte.
		long columns = 2 + static_cast<unsigned char>(part[0]) % 40;
		if (round % 5 == 4 && !t.dumb && t.columns > 1 && columns != t.columns) {
			// A terminal that rewraps shows what was drawn at the new
			// width, the cursor on its character. (One column is left out:
			// there a full-width character is shown otherwise.)
			auto [drawn, cursor] = shown_part(e, t);
			s = screen_model{columns, {}, 0, 0, false};
			model_write(s, drawn);
			screen_written(e);
			model_cell at = expected_cell(s, drawn, cursor);
			s.row = at.row;
			s.column = at.column;
			s.pending_wrap = false;
			t.columns = columns;
			resize_line(e, t.columns, t.rows);
		}
		edit_event event = edit_event::none;
		if (part[0] == pause_byte) {
			pause(e);
			keys.remove_prefix(1);
		} else {
			std::size_t used = 0;
			event = take_keys(e, part.substr(0, part.find(pause_byte)), used);
			keys.remove_prefix(used);
		}
		if (event == edit_event::suspend) {
			leave_line(e);
			screen_written(e);
			s = new_screen(t);
			redraw_line(e);
		} else if (event != edit_event::none) {
			start_line(e);
			screen_written(e);
			s = new_screen(t);
		}
		refresh_line(e);
		model_write(s, screen_of(e));
		screen_written(e);
		check(e, t, s);
		// Yanks can double a line at every key; past this the model's
		// check, which costs the line's length at every piece, is what
		// takes the time.
		if (line_of(e).size() > longest_line)
			break;
	}
	return 0;
}
