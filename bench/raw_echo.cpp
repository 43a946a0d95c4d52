// The yardstick for a paste at a terminal: sets the terminal raw, turns
// bracketed paste on, and writes back each byte read as it came, up to
// and with the paste's end marker, nothing else. No program that shows a
// paste can take it faster through the same terminal.
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view paste_mode_on = "\x1b[?2004h";
constexpr std::string_view paste_mode_off = "\x1b[?2004l";
constexpr std::string_view paste_end = "\x1b[201~";

bool write_all(std::string_view bytes)
{
	while (!bytes.empty()) {
		ssize_t n = write(1, bytes.data(), bytes.size());
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		bytes.remove_prefix(static_cast<std::size_t>(n));
	}
	return true;
}

// Where the end marker ends in `got`, which follows `tail`, the bytes
// seen before it; npos when it has not come.
std::size_t marker_end(std::string_view tail, std::string_view got)
{
	std::string across(tail);
	across.append(got.substr(0, std::min(got.size(), paste_end.size() - 1)));
	std::size_t at = across.find(paste_end);
	if (at != std::string::npos)
		return at + paste_end.size() - tail.size();
	at = got.find(paste_end);
	return at == std::string_view::npos ? at : at + paste_end.size();
}

// Echoes until the end marker has been echoed; false at the end of input.
bool echo_paste()
{
	// The last bytes read, for an end marker split between two reads.
	std::string tail;
	char chunk[65536];
	for (;;) {
		ssize_t n = read(0, chunk, sizeof chunk);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		std::string_view got(chunk, static_cast<std::size_t>(n));
		std::size_t end = marker_end(tail, got);
		if (end != std::string_view::npos)
			return write_all(got.substr(0, end));
		if (!write_all(got))
			return false;
		std::size_t keep = paste_end.size() - 1;
		if (got.size() >= keep)
			tail.assign(got.substr(got.size() - keep));
		else
			tail = (tail + std::string(got)).substr(std::max(tail.size() + got.size(), keep) - keep);
	}
}

} // namespace

int main()
{
	termios original{};
	if (tcgetattr(0, &original) != 0)
		return 2;
	termios raw = original;
	cfmakeraw(&raw);
	tcsetattr(0, TCSANOW, &raw);
	bool echoed = write_all(paste_mode_on) && echo_paste();
	write_all(paste_mode_off);
	tcsetattr(0, TCSANOW, &original);
	return echoed ? 0 : 1;
}
