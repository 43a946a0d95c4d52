#include "console.h"

#ifdef _WIN32

#include <cstdlib>
#include <io.h>
#include <windows.h>

namespace {

constexpr UINT gbk_code_page = 936;
UINT console_code_page = 0;

void restore_code_page()
{
	SetConsoleOutputCP(console_code_page);
}

// Text mode, as a Windows console program: CR LF in becomes LF, LF out
// becomes CR LF, and Ctrl+Z ends the input.
long read_some(char* data, std::size_t size)
{
	return _read(0, data, static_cast<unsigned>(size));
}

long write_some(const char* data, std::size_t size)
{
	return _write(1, data, static_cast<unsigned>(size));
}

bool interrupted()
{
	return false;
}

} // namespace

// A console shows the texts only in code page 936: switch to it while the
// program runs, and back at the end.
void prepare_console()
{
	if (!_isatty(1))
		return;
	console_code_page = GetConsoleOutputCP();
	if (console_code_page != gbk_code_page && SetConsoleOutputCP(gbk_code_page))
		std::atexit(restore_code_page);
}

#else

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

long read_some(char* data, std::size_t size)
{
	return read(0, data, size);
}

long write_some(const char* data, std::size_t size)
{
	return write(1, data, size);
}

bool interrupted()
{
	return errno == EINTR;
}

} // namespace

void prepare_console()
{
	std::signal(SIGPIPE, SIG_IGN);
}

#endif

std::size_t read_console(char* data, std::size_t size)
{
	for (;;) {
		long n = read_some(data, size);
		if (n >= 0)
			return static_cast<std::size_t>(n);
		if (!interrupted())
			return 0;
	}
}

bool write_console(const char* data, std::size_t size)
{
	while (size > 0) {
		long n = write_some(data, size);
		if (n < 0 && interrupted())
			continue;
		if (n <= 0)
			return false;
		data += n;
		size -= static_cast<std::size_t>(n);
	}
	return true;
}
