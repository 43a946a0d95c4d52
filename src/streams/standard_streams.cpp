#include "streams/standard_streams.h"

#include <cerrno>
#include <cstring>

#include "console/console.h"

char unsent[output_capacity];
std::size_t unsent_size = 0;

namespace {

// The errno of the write that lost the output; 0 while none has.
int failure = 0;

void send(const char* data, std::size_t size)
{
	if (failure == 0)
		failure = write_console(data, size);
}

} // namespace

void write_output(std::string_view text)
{
	if (text.size() > output_capacity) {
		flush_output();
		send(text.data(), text.size());
		return;
	}
	std::memcpy(output_room(text.size()), text.data(), text.size());
	unsent_size += text.size();
}

std::size_t read_after_output(char* data, std::size_t size)
{
	flush_output();
	return output_lost() ? 0 : read_console(data, size);
}

void flush_output()
{
	if (unsent_size > 0)
		send(unsent, unsent_size);
	unsent_size = 0;
}

void reset_output()
{
	unsent_size = 0;
	failure = 0;
}

bool output_lost()
{
	return failure != 0;
}

int output_failure()
{
	return failure == EPIPE ? 0 : failure;
}
