// The standard streams on Windows. A pipe or a file gets GBK bytes in text
// mode, as a Windows console program writes them: LF out becomes CR LF, CR
// LF in becomes LF, and Ctrl+Z ends the input. A console gets the texts as
// UTF-16 through WriteConsoleW, so that it shows them whatever its code
// page, and is read through ReadConsoleW, with the console's own line
// editing and history; what is typed reaches the reader as code page 936,
// and a line end pasted there as a blank (pasted_line_end.h). No console
// setting is changed. Ctrl+C ends the run with the status it has on a
// terminal.
#include "console/console.h"

#include <cerrno>
#include <io.h>
#include <span>
#include <string>
#include <string_view>
#include <windows.h>

#include "console/pasted_line_end.h"
#include "text/byte_queue.h"

namespace {

constexpr UINT gbk_code_page = 936;
// UTF-16 units a read asks for, and events a look takes.
constexpr DWORD read_size = 4096;
constexpr DWORD look_size = 4096;

HANDLE console_in = nullptr;
HANDLE console_out = nullptr;
// Console input converted but not yet handed to the reader.
byte_queue pending;
bool console_input_ended = false;
// What the reading of lines has seen of the console's input.
console_lines lines;
// A high surrogate that ended the last read: its low half comes with the
// next one.
wchar_t held_high = 0;

HANDLE console_behind(DWORD standard)
{
	HANDLE h = GetStdHandle(standard);
	DWORD mode = 0;
	return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) ? h : nullptr;
}

std::wstring wide_lines(const std::string& text)
{
	std::wstring wide;
	if (text.empty())
		return wide;
	int size = static_cast<int>(text.size());
	int n = MultiByteToWideChar(gbk_code_page, 0, text.data(), size, nullptr, 0);
	std::wstring converted(static_cast<std::size_t>(n), L'\0');
	MultiByteToWideChar(gbk_code_page, 0, text.data(), size, converted.data(), n);
	for (wchar_t c : converted) {
		if (c == L'\n')
			wide += L'\r';
		wide += c;
	}
	return wide;
}

int write_to_console(const char* data, std::size_t size)
{
	std::wstring wide = wide_lines(std::string(data, size));
	const wchar_t* p = wide.data();
	std::size_t left = wide.size();
	while (left > 0) {
		DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
		DWORD written = 0;
		if (!WriteConsoleW(console_out, p, chunk, &written, nullptr) || written == 0)
			return EIO;
		p += written;
		left -= written;
	}
	return 0;
}

bool is_high_surrogate(wchar_t c)
{
	return c >= 0xD800 && c <= 0xDBFF;
}

bool is_low_surrogate(wchar_t c)
{
	return c >= 0xDC00 && c <= 0xDFFF;
}

// The typed text, after the held high surrogate, with each character beyond
// the basic plane, and each lone surrogate, as one '?': code page 936 holds
// none of them, and the conversion would make a '?' of each half.
std::wstring one_unit_each(std::wstring_view wide)
{
	std::wstring typed;
	if (held_high != 0)
		typed += held_high;
	held_high = 0;
	typed.append(wide);
	std::wstring units;
	for (std::size_t i = 0; i < typed.size(); i++) {
		wchar_t c = typed[i];
		if (is_high_surrogate(c) && i + 1 == typed.size()) {
			held_high = c;
			break;
		}
		if (is_high_surrogate(c) && is_low_surrogate(typed[i + 1]))
			i++;
		units += is_high_surrogate(c) || is_low_surrogate(c) ? L'?' : c;
	}
	return units;
}

// The typed text in code page 936; a character that it cannot hold becomes
// '?', which no number starts with. CR LF becomes LF, and Ctrl+Z ends the
// input after the text before it.
void take_console_text(std::wstring_view wide)
{
	std::wstring units = one_unit_each(wide);
	int size = static_cast<int>(units.size());
	int n = WideCharToMultiByte(gbk_code_page, 0, units.data(), size, nullptr, 0, nullptr, nullptr);
	std::string text(static_cast<std::size_t>(n), '\0');
	WideCharToMultiByte(gbk_code_page, 0, units.data(), size, text.data(), n, nullptr, nullptr);
	std::string taken;
	for (std::size_t i = 0; i < text.size(); i++) {
		if (text[i] == '\x1a') {
			console_input_ended = true;
			break;
		}
		if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
			continue;
		taken += text[i];
	}
	append_bytes(pending, taken.data(), taken.size());
}

// The events waiting in the console's input, without taking them: as
// many as one look can take, so that one look sees many pasted lines.
std::span<const console_event> waiting_events()
{
	static INPUT_RECORD records[look_size];
	static console_event events[look_size];
	DWORD peeked = 0;
	if (!PeekConsoleInputW(console_in, records, look_size, &peeked))
		return {};
	for (DWORD i = 0; i < peeked; i++) {
		bool key = records[i].EventType == KEY_EVENT;
		events[i].key_down = key && records[i].Event.KeyEvent.bKeyDown != FALSE;
		events[i].character = key ? records[i].Event.KeyEvent.uChar.UnicodeChar : 0;
	}
	return {events, peeked};
}

// Ctrl+C and Ctrl+Break end the run with the status they have on every
// platform, whether the console reports them to the read that waits or to
// the handler that it starts.
[[noreturn]] void end_interrupted()
{
	TerminateProcess(GetCurrentProcess(), interrupted_status);
	ExitProcess(interrupted_status);
}

BOOL WINAPI on_console_control(DWORD event)
{
	if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
		return FALSE;
	end_interrupted();
}

std::size_t read_from_console(char* data, std::size_t size)
{
	while (is_empty(pending)) {
		if (console_input_ended)
			return 0;
		wchar_t wide[read_size];
		DWORD count = 0;
		begin_read(lines, waiting_events);
		BOOL read = ReadConsoleW(console_in, wide, read_size, &count, nullptr);
		// A line read by the console's editing ends in a line end, an
		// empty one too; a read that takes nothing was interrupted.
		if ((read && count == 0) || (!read && GetLastError() == ERROR_OPERATION_ABORTED))
			end_interrupted();
		if (!read) {
			if (held_high == 0)
				return 0;
			// The input ends after a high surrogate left alone.
			held_high = 0;
			refill(pending, "?");
			continue;
		}
		take_console_text(as_read(lines, std::wstring_view(wide, count), waiting_events));
	}
	return take_bytes(pending, data, size);
}

} // namespace

void prepare_console()
{
	console_in = console_behind(STD_INPUT_HANDLE);
	console_out = console_behind(STD_OUTPUT_HANDLE);
	SetConsoleCtrlHandler(on_console_control, TRUE);
}

std::size_t read_console(char* data, std::size_t size)
{
	if (console_in != nullptr)
		return read_from_console(data, size);
	int n = _read(0, data, static_cast<unsigned>(size));
	return n > 0 ? static_cast<std::size_t>(n) : 0;
}

int write_console(const char* data, std::size_t size)
{
	if (console_out != nullptr)
		return write_to_console(data, size);
	while (size > 0) {
		int n = _write(1, data, static_cast<unsigned>(size));
		// The C library reports a pipe whose reader has gone as EINVAL.
		DWORD error = n < 0 ? GetLastError() : 0;
		if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
			return EPIPE;
		if (n < 0)
			return errno;
		if (n == 0)
			return EIO;
		data += n;
		size -= static_cast<std::size_t>(n);
	}
	return 0;
}
