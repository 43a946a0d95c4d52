#include "output.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "console.h"

namespace {

// The longest "%lf" text: 309 integer digits, a sign, a point, six decimals.
constexpr std::size_t longest_number = 320;

char buffer[output_capacity];
std::size_t used = 0;
// The errno of the write that lost the output; 0 while none has.
int failure = 0;

void send(const char* data, std::size_t size)
{
	if (failure == 0)
		failure = write_console(data, size);
}

// Room for at least `size` more bytes, flushing first if there is not.
char* room_for(std::size_t size)
{
	if (output_capacity - used < size)
		flush_output();
	return buffer + used;
}

} // namespace

void flush_output()
{
	if (used > 0)
		send(buffer, used);
	used = 0;
}

void reset_output()
{
	used = 0;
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

void write_text(std::string_view text)
{
	if (text.size() > output_capacity) {
		flush_output();
		send(text.data(), text.size());
		return;
	}
	std::memcpy(room_for(text.size()), text.data(), text.size());
	used += text.size();
}

void write_line(std::string_view text)
{
	write_text(text);
	write_char('\n');
}

void write_char(char c)
{
	*room_for(1) = c;
	used++;
}

void write_real(double x)
{
	// Every C++ library writes "nan" or "-nan", but libc++ (WebAssembly)
	// writes a negative one as "-nan(ind)".
	if (std::isnan(x)) {
		write_text(std::signbit(x) ? "-nan" : "nan");
		return;
	}
	char* p = room_for(longest_number);
	used = static_cast<std::size_t>(
		std::to_chars(p, p + longest_number, x, std::chars_format::fixed, 6).ptr - buffer);
}

void write_whole(long long x)
{
	char* p = room_for(24);
	used = static_cast<std::size_t>(std::to_chars(p, p + 24, x).ptr - buffer);
}
