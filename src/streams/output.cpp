#include "streams/output.h"

#include <charconv>
#include <cmath>

namespace {

// The longest "%lf" text: 309 integer digits, a sign, a point, six decimals.
constexpr std::size_t longest_number = 320;

} // namespace

void write_line(std::string_view text)
{
	write_text(text);
	write_char('\n');
}

void write_real(double x)
{
	// Every C++ library writes "nan" or "-nan", but libc++ (WebAssembly)
	// writes a negative one as "-nan(ind)".
	if (std::isnan(x)) {
		write_text(std::signbit(x) ? "-nan" : "nan");
		return;
	}
	char* p = output_room(longest_number);
	output_end(std::to_chars(p, p + longest_number, x, std::chars_format::fixed, 6).ptr);
}

void write_whole(long long x)
{
	char* p = output_room(24);
	output_end(std::to_chars(p, p + 24, x).ptr);
}
