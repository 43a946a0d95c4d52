// The floor for reading a paste on the Windows console: a bare loop of
// ReadConsoleW, which the console's line editing ends at every line end,
// and nothing else. Writes "ready" before its first read and "done" once
// it has read the lines it was told.
// Usage: console_read_loop.exe LINES
#include <cstdlib>
#include <windows.h>

namespace {

void say(const wchar_t* text, DWORD size)
{
	DWORD written = 0;
	WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), text, size, &written, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
	long lines = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
	HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
	say(L"ready\r\n", 7);
	while (lines > 0) {
		wchar_t read[4096];
		DWORD count = 0;
		if (!ReadConsoleW(in, read, 4096, &count, nullptr) || count == 0)
			return 1;
		if (read[count - 1] == L'\n')
			lines--;
	}
	say(L"done\r\n", 6);
	return 0;
}
