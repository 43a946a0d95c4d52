#include "streams/output.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// The longest "%lf" text: 309 integer digits, a sign, a point, six decimals.
constexpr std::size_t longest_number = 320;

// "%lf" of a number below 2^43, as printf writes it: the exact value in
// millionths, rounded half to even, written as an integer with the point
// put in. libc++'s to_chars for doubles multiplies 128-bit numbers, which
// WebAssembly does in software: writing a sorted list of 100000 values
// took a third of the WebAssembly program's time. False for a larger one.
#ifdef __SIZEOF_INT128__
__extension__ using wide = unsigned __int128;
#endif

bool write_millionths(char* p, double x)
{
#ifdef __SIZEOF_INT128__
	int e = 0;
	double f = std::frexp(std::fabs(x), &e);
	if (!std::isfinite(x) || e > 43)
		return false;
	// |x| = m / 2^k exactly.
	auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
	int k = 53 - e;
	std::uint64_t q = 0;
	if (k < 100) {
		wide scaled = static_cast<wide>(m) * 1000000u;
		q = static_cast<std::uint64_t>(scaled >> k);
		wide rest = scaled - (static_cast<wide>(q) << k);
		wide half = static_cast<wide>(1) << (k - 1);
		if (rest > half || (rest == half && (q & 1) != 0))
			q++;
	}
	if (std::signbit(x))
		*p++ = '-';
	p = std::to_chars(p, p + 24, q / 1000000).ptr;
	*p++ = '.';
	std::uint64_t fraction = q % 1000000;
	for (int i = 5; i >= 0; i--) {
		p[i] = static_cast<char>('0' + fraction % 10);
		fraction /= 10;
	}
	output_end(p + 6);
	return true;
#else
	(void)p;
	(void)x;
	return false;
#endif
}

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
	if (!write_millionths(p, x))
		output_end(std::to_chars(p, p + longest_number, x, std::chars_format::fixed, 6).ptr);
}

void write_whole(long long x)
{
	char* p = output_room(24);
	output_end(std::to_chars(p, p + 24, x).ptr);
}
