// The terminal of a web page: the page hands over the keys typed into its
// terminal widget, already in GBK, and shows what the program writes to
// standard output, decoding it as GBK. The line editor draws there as on
// any terminal (terminal_port.h). A page has no signals: Ctrl+C ends the
// program, Ctrl+Z does nothing, and the page says when the width changes
// by waking the read.
#include "console/terminal.h"

#include <cstdint>
#include <cstdlib>

#include "console/console.h"
#include "console/posix_io.h"
#include "console/terminal_port.h"
#include "editor/characters.h"
#include "editor/line_screen.h"

namespace {

// What the host gives. Under node there is no terminal: terminal_size
// answers 0 and read_keys is never called.
extern "C" {
__attribute__((import_module("quenmira"), import_name("terminal_size"))) std::int32_t
host_terminal_size(std::int32_t* columns, std::int32_t* rows);
// Waits up to `timeout_ms` (no limit when negative) for typed bytes;
// returns their count, 0 when the time passed or the size changed.
__attribute__((import_module("quenmira"), import_name("read_keys"))) std::int32_t host_read_keys(char* data,
	std::int32_t size, std::int32_t timeout_ms);
}

int echo_fd = 1;
// The window as the session last took it.
window_size shown{};

} // namespace

bool start_terminal_input(int echo)
{
	std::int32_t columns = 0;
	std::int32_t rows = 0;
	if (echo < 0 || host_terminal_size(&columns, &rows) == 0)
		return false;
	echo_fd = echo;
	read_gb18030_by_name();
	return true;
}

// Every key the page has comes with the wait for it: nothing is left to
// take without one.
key_wait read_more_keys(byte_queue&)
{
	return key_wait::woken;
}

// The host's read ends with nothing both when the time has passed and
// when the width has changed: a new width is what woke it.
key_wait wait_for_keys(byte_queue& unread, int timeout_ms)
{
	char chunk[65536];
	std::int32_t n = host_read_keys(chunk, sizeof chunk, timeout_ms);
	if (n > 0) {
		append_bytes(unread, chunk, static_cast<std::size_t>(n));
		return key_wait::keys;
	}
	window_size now = terminal_window();
	return now.columns != shown.columns ? key_wait::woken : key_wait::timed_out;
}

window_size terminal_window()
{
	std::int32_t columns = 0;
	std::int32_t rows = 0;
	host_terminal_size(&columns, &rows);
	return {columns, rows};
}

bool take_resize(window_size& now)
{
	now = terminal_window();
	bool changed = now.columns != shown.columns || now.rows != shown.rows;
	shown = now;
	return changed;
}

bool take_continue()
{
	return false;
}

bool terminal_is_dumb()
{
	return false;
}

void write_terminal(const char* data, std::size_t size)
{
	write_all(echo_fd, data, size);
}

void begin_terminal_line()
{
	shown = terminal_window();
	write_terminal(paste_mode_on.data(), paste_mode_on.size());
}

void end_terminal_line()
{
	write_terminal(paste_mode_off.data(), paste_mode_off.size());
}

bool can_suspend()
{
	return false;
}

void stop_for_shell()
{
}

[[noreturn]] void end_interrupted()
{
	end_terminal_line();
	std::_Exit(interrupted_status);
}
