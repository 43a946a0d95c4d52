// The standard streams of the WebAssembly program. Under node they are the
// process's own, pipes and files with GBK bytes as they are. In a web page
// they are its terminal, which speaks GBK itself: what is typed there is
// read through the line editor, and a four-byte GB18030 character, which
// GBK lacks, reads as one '?'.
#include "console/console.h"

#include <string>

#include "console/posix_io.h"
#include "console/terminal.h"
#include "editor/encoding.h"
#include "text/byte_queue.h"

namespace {

bool terminal_input = false;
// A line typed but not yet handed to the reader.
byte_queue pending;

bool next_terminal_line()
{
	std::string line;
	if (!read_terminal_line(line))
		return false;
	refill(pending, two_byte_form(line));
	return true;
}

} // namespace

void prepare_console()
{
	terminal_input = start_terminal_input(1);
}

std::size_t read_console(char* data, std::size_t size)
{
	if (!terminal_input)
		return read_waiting(0, data, size);
	while (is_empty(pending))
		if (!next_terminal_line())
			return 0;
	return take_bytes(pending, data, size);
}

int write_console(const char* data, std::size_t size)
{
	if (terminal_input)
		note_terminal_output(std::string_view(data, size));
	return write_all(1, data, size);
}
