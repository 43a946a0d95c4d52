#include "console.h"

#ifdef _WIN32

#include <io.h>

// Text mode, as a Windows console program: CR LF in becomes LF, LF out
// becomes CR LF.
void prepare_console()
{
}

std::size_t read_console(char* data, std::size_t size)
{
	int n = _read(0, data, static_cast<unsigned>(size));
	return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool write_console(const char* data, std::size_t size)
{
	while (size > 0) {
		int n = _write(1, data, static_cast<unsigned>(size));
		if (n <= 0)
			return false;
		data += n;
		size -= static_cast<std::size_t>(n);
	}
	return true;
}

#else

#include <cerrno>
#include <csignal>
#include <unistd.h>

void prepare_console()
{
	std::signal(SIGPIPE, SIG_IGN);
}

std::size_t read_console(char* data, std::size_t size)
{
	for (;;) {
		ssize_t n = read(0, data, size);
		if (n >= 0)
			return static_cast<std::size_t>(n);
		if (errno != EINTR)
			return 0;
	}
}

bool write_console(const char* data, std::size_t size)
{
	while (size > 0) {
		ssize_t n = write(1, data, size);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		data += n;
		size -= static_cast<std::size_t>(n);
	}
	return true;
}

#endif
