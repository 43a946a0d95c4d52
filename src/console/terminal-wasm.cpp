// The terminal of a web page: the page hands over the keys typed into its
// terminal widget, already in GBK, and shows what the program writes to
// standard output, decoding it as GBK. The line editor draws there as on
// any terminal. A page has no signals: Ctrl+C ends the program, Ctrl+Z does
// nothing, and the page says when the width changes by waking the read.
#include "console/terminal.h"

#include <cstdint>
#include <cstdlib>

#include "editor/characters.h"
#include "console/console.h"
#include "editor/line_editor.h"
#include "console/posix_io.h"

namespace {

// What the host gives. Under node there is no terminal: terminal_size
// answers 0 and read_keys is never called.
extern "C" {
__attribute__((import_module("quenmira"), import_name("terminal_size"))) std::int32_t
host_terminal_size(std::int32_t* columns, std::int32_t* rows);
// Waits up to `timeout_ms` (no limit when negative) for typed bytes;
// returns their count, 0 when the time passed or the size changed.
__attribute__((import_module("quenmira"), import_name("read_keys"))) std::int32_t
host_read_keys(char* data, std::int32_t size, std::int32_t timeout_ms);
}

line_editor editor;
int echo_fd = 1;
bool input_ended = false;
byte_queue unread;

const char paste_mode_on[] = "\x1b[?2004h";
const char paste_mode_off[] = "\x1b[?2004l";

void write_echo(const char* data, std::size_t size)
{
	write_all(echo_fd, data, size);
}

struct window_size {
	long columns;
	long rows;
};

// The page's terminal, 80 by 24 where it does not say; 0 columns when
// there is none.
window_size learn_window_size()
{
	std::int32_t columns = 0;
	std::int32_t rows = 0;
	if (host_terminal_size(&columns, &rows) == 0)
		return {0, 0};
	return {columns > 0 ? columns : 80, rows > 0 ? rows : 24};
}

void write_screen()
{
	std::string_view bytes = screen_of(editor);
	write_echo(bytes.data(), bytes.size());
	screen_written(editor);
}

void show_changes()
{
	refresh_line(editor);
	write_screen();
}

// Waits for keys; false when the time passed or the width changed first.
bool read_keys(int timeout)
{
	char chunk[65536];
	std::int32_t n = host_read_keys(chunk, sizeof chunk, timeout);
	if (n <= 0)
		return false;
	append_bytes(unread, chunk, static_cast<std::size_t>(n));
	return true;
}

[[noreturn]] void interrupt_program()
{
	write_screen();
	write_echo(paste_mode_off, sizeof paste_mode_off - 1);
	std::_Exit(interrupted_status);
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
		case edit_event::interrupt: interrupt_program();
		case edit_event::suspend: break;
		}
	}
}

} // namespace

bool start_terminal_input(int echo)
{
	if (echo < 0 || learn_window_size().columns == 0)
		return false;
	echo_fd = echo;
	read_gb18030_by_name();
	return true;
}

bool read_terminal_line(std::string& line)
{
	if (input_ended)
		return false;
	start_line(editor);
	window_size shown = learn_window_size();
	set_terminal(editor, shown.columns, shown.rows, false);
	write_echo(paste_mode_on, sizeof paste_mode_on - 1);
	bool got_line = false;
	while (!take_unread(line, got_line)) {
		if (!in_paste(editor))
			show_changes();
		int timeout = pending_keys_timeout_ms(editor);
		if (read_keys(timeout))
			continue;
		window_size now = learn_window_size();
		bool resized = now.columns != shown.columns;
		resize_line(editor, now.columns, now.rows);
		shown = now;
		if (!resized && timeout >= 0)
			time_out_pending_keys(editor);
	}
	write_screen();
	write_echo(paste_mode_off, sizeof paste_mode_off - 1);
	return got_line;
}

void note_terminal_output(std::string_view text)
{
	note_output(editor, text);
}
