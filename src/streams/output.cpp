#include "streams/output.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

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
	// A whole number's digits are an integer's, which to_chars writes
	// nine times faster than a double's: writing a sorted list of 100000
	// values took two fifths of the program's instructions. Zero is left
	// out for the sign of -0.
	if (x != 0 && std::fabs(x) < 0x1p63 && std::trunc(x) == x) {
		char* end = std::to_chars(p, p + longest_number, static_cast<long long>(x)).ptr;
		constexpr std::string_view no_fraction = ".000000";
		std::memcpy(end, no_fraction.data(), no_fraction.size());
		output_end(end + no_fraction.size());
		return;
	}
	output_end(std::to_chars(p, p + longest_number, x, std::chars_format::fixed, 6).ptr);
}

void write_whole(long long x)
{
	char* p = output_room(24);
	output_end(std::to_chars(p, p + 24, x).ptr);
}
