// The standard streams on Linux and other POSIX systems. Pipes and files
// get and give GBK bytes as they are. A terminal gets the texts in its own
// encoding, learnt from the locale's character set, and a terminal on
// standard input is read through the line editor, its lines converted to
// GBK for the reader.
#include "console/console.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "console/posix_io.h"
#include "console/terminal.h"
#include "editor/characters.h"
#include "editor/encoding.h"
#include "text/byte_queue.h"

namespace {

bool converting_output = false;
text_converter to_terminal;
bool terminal_input = false;
bool converting_input = false;
text_converter from_terminal;
bool editing = false;
// Whether the terminal's way of reading is chosen yet: at the start in the
// foreground, else at the first read there.
bool reading_chosen = false;
// Whether standard output shows on the terminal that is read.
bool output_on_input_terminal = false;
// Input converted but not yet handed to the reader.
byte_queue pending;

// The encoding that the environment's locale names after its dot
// ("zh_CN.GB18030", "en_US.utf8@euro"), where it is one the program knows;
// empty otherwise.
std::string codeset_in_name()
{
	const char* name = nullptr;
	for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
		name = std::getenv(variable);
		if (name != nullptr && *name != '\0')
			break;
	}
	if (name == nullptr)
		return "";
	std::string_view full(name);
	std::size_t dot = full.find('.');
	if (dot == std::string_view::npos)
		return "";
	std::string_view codeset = full.substr(dot + 1, full.find('@', dot) - dot - 1);
	if (is_gbk_family(codeset) || is_utf8(codeset))
		return std::string(codeset);
	return "";
}

// Takes the character type of the locale that the environment names, for
// the line editor's widths and the conversions, and returns its encoding.
// An unset locale (C or POSIX) becomes UTF-8, as today's terminals are; so
// does one that is not installed, unless its name says which encoding the
// terminal has.
std::string use_terminal_locale()
{
	const char* locale = std::setlocale(LC_CTYPE, "");
	if (locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) {
		if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
			std::setlocale(LC_CTYPE, "C.utf8");
		std::string named = locale == nullptr ? codeset_in_name() : "";
		if (is_gbk_family(named))
			read_gb18030_by_name();
		return named.empty() ? "UTF-8" : named;
	}
	return nl_langinfo(CODESET);
}

bool on_same_device(int fd, const struct stat& device)
{
	struct stat s {};
	return fstat(fd, &s) == 0 && S_ISCHR(s.st_mode) && s.st_rdev == device.st_rdev;
}

bool open_for_writing(int fd)
{
	int flags = fcntl(fd, F_GETFL);
	return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// The echo of what is typed belongs on the terminal that it is typed at,
// never in a pipe or a file that keeps the program's output, nor on
// another terminal: a descriptor of the program's own on the device of
// standard input, -1 where there is none.
int echo_target()
{
	struct stat input {};
	if (fstat(0, &input) != 0)
		return -1;
	for (int fd : {0, 1, 2})
		if (on_same_device(fd, input) && open_for_writing(fd))
			return fcntl(fd, F_DUPFD_CLOEXEC, 3);
	const char* name = ttyname(0);
	if (name == nullptr)
		return -1;
	int fd = own_descriptor(open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC));
	if (fd >= 0 && !on_same_device(fd, input)) {
		close(fd);
		return -1;
	}
	return fd;
}

// A terminal that echoes nothing in the foreground is driven by a front
// end that edits the line itself (Emacs' shell): its lines are read as they
// come, with nothing written back. In the background its settings are the
// shell's, which edits its own line without the terminal's echo, so the
// choice waits for the foreground.
bool terminal_echoes()
{
	termios modes{};
	return tcgetattr(0, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}

void choose_reading()
{
	reading_chosen = true;
	wait_for_foreground();
	if (terminal_in_foreground() && terminal_echoes())
		editing = start_terminal_input(echo_target());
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
	struct stat input {};
	output_on_input_terminal = output_is_terminal && fstat(0, &input) == 0 && on_same_device(1, input);
	if (terminal_in_foreground())
		choose_reading();
}

// Brings the next piece of terminal input, converted; false at its end.
bool next_terminal_piece()
{
	std::string piece;
	if (!reading_chosen)
		choose_reading();
	if (editing) {
		if (!read_terminal_line(piece))
			return false;
	} else {
		char chunk[4096];
		std::size_t n = read_waiting(0, chunk, sizeof chunk);
		if (n == 0)
			return false;
		piece.assign(chunk, n);
	}
	std::string converted;
	if (converting_input)
		convert(from_terminal, piece, converted);
	else if (editing)
		converted = two_byte_form(piece);
	else
		converted = std::move(piece);
	refill(pending, std::move(converted));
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
		return read_waiting(0, data, size);
	while (is_empty(pending))
		if (!next_terminal_piece())
			return 0;
	return take_bytes(pending, data, size);
}

int write_console(const char* data, std::size_t size)
{
	if (!converting_output) {
		if (output_on_input_terminal)
			note_terminal_output(std::string_view(data, size));
		return write_all(1, data, size);
	}
	std::string text;
	convert(to_terminal, std::string_view(data, size), text);
	if (output_on_input_terminal)
		note_terminal_output(text);
	return write_all(1, text.data(), text.size());
}
