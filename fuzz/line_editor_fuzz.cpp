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

#include "line_editor.h"
#include "screen_model.h"

namespace {

bool on_character_start(const line_editor& e)
{
	std::size_t i = 0;
	while (i < e.cursor)
		i += character_length(e.line, i);
	return i == e.cursor;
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
std::pair<std::string, std::size_t> shown_part(const line_editor& e)
{
	std::size_t end = e.rows < LONG_MAX / 8 && !e.dumb ? e.drawn_to : e.line.size();
	std::string shown;
	std::size_t cursor = 0;
	for (std::size_t i = 0; i < end;) {
		std::size_t n = character_length(e.line, i);
		if (i == e.cursor)
			cursor = shown.size();
		bool too_wide = e.columns == 1 && !e.dumb && is_full_width(e.line.substr(i, n));
		shown += too_wide ? std::string("?") : e.line.substr(i, n);
		i += n;
	}
	if (e.cursor >= end)
		cursor = shown.size();
	std::replace(shown.begin(), shown.end(), '\t', ' ');
	return {shown, cursor};
}

void check(const line_editor& e, const screen_model& s)
{
	if (e.cursor > e.line.size() || !on_character_start(e))
		fail("cursor outside the line", std::to_string(e.cursor));
	if (e.cursor > e.drawn_to && !e.dumb)
		fail("cursor beyond what is drawn", std::to_string(e.cursor) + " > " + std::to_string(e.drawn_to));
	auto [shown, cursor] = shown_part(e);
	std::string difference = screen_difference(s, shown, cursor);
	if (!difference.empty())
		fail("screen", difference);
}

// The byte 0xff stands for a pause in which what the keys left pending
// times out; a pause ends one thing begun, and a paste only once nothing
// begun in it is left.
constexpr char pause_byte = '\xff';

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

screen_model new_screen(const line_editor& e)
{
	return screen_model{e.dumb ? 1L << 20 : e.columns, {}, 0, 0, false};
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
	line_editor e;
	e.columns = 1 + data[0] % 41;
	e.dumb = data[0] >= 250;
	if (data[1] >= 192)
		e.rows = 1 + data[1] % 8;
	std::size_t piece = 1 + data[1] % 64;
	std::string_view keys(reinterpret_cast<const char*>(data) + 2, size - 2);
	start_line(e);
	screen_model s = new_screen(e);
	for (std::size_t round = 0; !keys.empty(); round++) {
		std::string_view part = keys.substr(0, piece);
		// Now and then the window changes width, to that of the next byte.
		long columns = 2 + static_cast<unsigned char>(part[0]) % 40;
		if (round % 5 == 4 && !e.dumb && e.columns > 1 && columns != e.columns) {
			// A terminal that rewraps shows what was drawn at the new
			// width, the cursor on its character. (One column is left out:
			// there a full-width character is shown otherwise.)
			auto [drawn, cursor] = shown_part(e);
			s = screen_model{columns, {}, 0, 0, false};
			model_write(s, drawn);
			e.screen.clear();
			model_cell at = expected_cell(s, drawn, cursor);
			s.row = at.row;
			s.column = at.column;
			s.pending_wrap = false;
			resize_line(e, columns);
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
			e.screen.clear();
			s = new_screen(e);
			redraw_line(e);
		} else if (event != edit_event::none) {
			start_line(e);
			e.screen.clear();
			s = new_screen(e);
		}
		refresh_line(e);
		model_write(s, e.screen);
		e.screen.clear();
		check(e, s);
	}
	return 0;
}
