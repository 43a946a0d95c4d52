// A line read at a terminal, the same on every platform that has one: the
// line editor, the keys read from the terminal and not yet taken by it,
// and the loop that takes keys, draws the line unless a paste is coming,
// and waits for more keys or for what is pending to time out. The
// platform's terminal is reached through terminal_port.h.
#include "console/terminal.h"

#include <chrono>

#include "console/terminal_port.h"
#include "editor/line_editor.h"

namespace {

line_editor editor;
byte_queue unread;
bool input_ended = false;
// When keys last came: what they began times out from then, however often
// a signal wakes the wait meanwhile.
std::chrono::steady_clock::time_point keys_came;

// 80 by 24 where the terminal does not say.
window_size or_default(window_size w)
{
	return {w.columns > 0 ? w.columns : 80, w.rows > 0 ? w.rows : 24};
}

void write_screen()
{
	std::string_view bytes = screen_of(editor);
	write_terminal(bytes.data(), bytes.size());
	screen_written(editor);
}

void show_changes()
{
	refresh_line(editor);
	write_screen();
}

void catch_up()
{
	window_size now{};
	if (take_resize(now)) {
		now = or_default(now);
		resize_line(editor, now.columns, now.rows);
	}
	if (take_continue())
		redraw_line(editor);
}

void suspend()
{
	if (!can_suspend())
		return;
	leave_line(editor);
	write_screen();
	stop_for_shell();
	// On a row of its own below what the shell wrote.
	redraw_line(editor);
}

// Takes the keys read so far; true once they have ended the line.
bool take_unread(std::string& line, bool& got_line)
{
	for (;;) {
		switch (take_queued_keys(editor, unread, line)) {
		case edit_event::none: return false;
		case edit_event::line: got_line = true; return true;
		case edit_event::end_of_input:
			input_ended = true;
			got_line = false;
			return true;
		case edit_event::interrupt: write_screen(); end_interrupted();
		case edit_event::suspend: suspend(); break;
		}
	}
}

std::size_t unread_size()
{
	return unread.bytes.size() - unread.start;
}

void note_arrival(std::size_t before)
{
	if (unread_size() > before)
		keys_came = std::chrono::steady_clock::now();
}

key_wait take_arrived_keys()
{
	std::size_t before = unread_size();
	key_wait more = read_more_keys(unread);
	note_arrival(before);
	return more;
}

// Waits for keys up to the time left of what is pending.
key_wait wait_for_more(int timeout)
{
	int left = timeout;
	if (timeout >= 0) {
		auto since = std::chrono::steady_clock::now() - keys_came;
		long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
		left = ms >= timeout ? 0 : timeout - static_cast<int>(ms);
	}
	std::size_t before = unread_size();
	key_wait waited = wait_for_keys(unread, left);
	note_arrival(before);
	return waited;
}

} // namespace

bool read_terminal_line(std::string& line)
{
	if (input_ended)
		return false;
	start_line(editor);
	// In the foreground from here on, where the window is measured.
	begin_terminal_line();
	window_size w = or_default(terminal_window());
	set_terminal(editor, w.columns, w.rows, terminal_is_dumb());
	bool got_line = false;
	for (;;) {
		if (take_unread(line, got_line))
			break;
		// All that has arrived is taken before the screen is drawn, and a
		// read that came in bulk is likely followed by more; a bracketed
		// paste is drawn once it has all come. So a paste anywhere in a
		// line costs one drawing, not one for each piece of it.
		key_wait more = take_arrived_keys();
		if (more == key_wait::ended)
			break;
		if (more == key_wait::keys)
			continue;
		catch_up();
		if (!in_paste(editor))
			show_changes();
		// An escape sequence or a paste that gets no further byte in time
		// has ended.
		int timeout = pending_keys_timeout_ms(editor);
		key_wait waited = wait_for_more(timeout);
		if (waited == key_wait::ended)
			break;
		if (waited == key_wait::timed_out && timeout >= 0)
			time_out_pending_keys(editor);
		catch_up();
	}
	if (!got_line && !input_ended) {
		// The terminal is gone: what was typed is still read.
		input_ended = true;
		leave_line(editor);
		line = line_of(editor);
		got_line = !line.empty();
	}
	write_screen();
	end_terminal_line();
	return got_line;
}

void note_terminal_output(std::string_view text)
{
	note_output(editor, text);
}
