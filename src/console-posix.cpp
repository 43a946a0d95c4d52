// The standard streams on Linux and other POSIX systems. Pipes and files
// get and give GBK bytes as they are. A terminal gets the texts in its own
// encoding, learnt from the locale's character set, and a terminal on
// standard input is read through the line editor, its lines converted to
// GBK for the reader.
#include "console.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <string>
#include <unistd.h>

#include "encoding.h"
#include "line_editor.h"
#include "posix_io.h"
#include "terminal.h"

namespace {

bool converting_output = false;
text_converter to_terminal;
bool terminal_input = false;
bool converting_input = false;
text_converter from_terminal;
bool editing = false;
// Input converted but not yet handed to the reader.
std::string pending;
std::size_t pending_start = 0;

// Returns the count, 0 at the end of input or on a read error.
std::size_t read_some(char* data, std::size_t size)
{
	for (;;) {
		ssize_t n = read(0, data, size);
		if (n >= 0)
			return static_cast<std::size_t>(n);
		if (errno == EAGAIN || errno == EWOULDBLOCK)
			wait_for(0, POLLIN);
		else if (errno != EINTR)
			return 0;
	}
}

// Takes the character type of the locale that the environment names, for
// the line editor's widths and the conversions, and returns its encoding.
// An unset locale (C or POSIX) becomes UTF-8, as today's terminals are.
std::string use_terminal_locale()
{
	const char* locale = std::setlocale(LC_CTYPE, "");
	if (locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) {
		if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
			std::setlocale(LC_CTYPE, "C.utf8");
		return "UTF-8";
	}
	return nl_langinfo(CODESET);
}

// The echo of what is typed belongs on the terminal, never in a pipe or a
// file that keeps the program's output.
int echo_target(bool output_is_terminal)
{
	if (output_is_terminal)
		return 1;
	if (isatty(2))
		return 2;
	return open("/dev/tty", O_WRONLY | O_CLOEXEC);
}

// A GBK-family terminal's line as GBK: a GB18030 character of four bytes
// has no GBK form and reads as one '?'.
std::string two_byte_characters(const std::string& line)
{
	std::string out;
	out.reserve(line.size());
	for (std::size_t i = 0; i < line.size();) {
		std::size_t n = character_length(line, i);
		if (n > 2)
			out += '?';
		else
			out.append(line, i, n);
		i += n;
	}
	return out;
}

void prepare_terminal(bool output_is_terminal)
{
	std::string encoding = use_terminal_locale();
	bool gbk = is_gbk_family(encoding);
	if (output_is_terminal && !gbk)
		converting_output = open_converter(to_terminal, encoding.c_str(), "GBK");
	if (!terminal_input)
		return;
	if (!gbk)
		converting_input = open_converter(from_terminal, "GBK", encoding.c_str());
	editing = start_terminal_input(echo_target(output_is_terminal));
}

// Brings the next piece of terminal input, converted; false at its end.
bool next_terminal_piece()
{
	pending.clear();
	pending_start = 0;
	std::string piece;
	if (editing) {
		if (!read_terminal_line(piece))
			return false;
	} else {
		char chunk[4096];
		std::size_t n = read_some(chunk, sizeof chunk);
		if (n == 0)
			return false;
		piece.assign(chunk, n);
	}
	if (converting_input)
		convert(from_terminal, piece, pending);
	else if (editing)
		pending = two_byte_characters(piece);
	else
		pending = std::move(piece);
	return true;
}

} // namespace

void prepare_console()
{
	// A closed output becomes a failed write instead of ending the process.
	std::signal(SIGPIPE, SIG_IGN);
	terminal_input = isatty(0);
	bool output_is_terminal = isatty(1);
	// The environment is consulted only to learn a terminal's encoding.
	if (terminal_input || output_is_terminal)
		prepare_terminal(output_is_terminal);
}

std::size_t read_console(char* data, std::size_t size)
{
	if (!terminal_input)
		return read_some(data, size);
	while (pending_start == pending.size())
		if (!next_terminal_piece())
			return 0;
	std::size_t n = std::min(size, pending.size() - pending_start);
	std::memcpy(data, pending.data() + pending_start, n);
	pending_start += n;
	return n;
}

int write_console(const char* data, std::size_t size)
{
	if (!converting_output)
		return write_all(1, data, size);
	std::string text;
	convert(to_terminal, std::string_view(data, size), text);
	return write_all(1, text.data(), text.size());
}
