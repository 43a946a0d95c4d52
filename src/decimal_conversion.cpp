#include "decimal_conversion.h"

#include <charconv>
#include <cstring>
#include <limits>

long long add_saturated(long long e, long long d)
{
	e += d;
	return e > exponent_limit ? exponent_limit : e < -exponent_limit ? -exponent_limit : e;
}

void add_digit(significand& s, int c, bool before_point)
{
	if (s.count == 0 && c == '0') {
		if (!before_point)
			s.shift = add_saturated(s.shift, -1);
		return;
	}
	if (s.count < kept_digits)
		s.digits[s.count++] = static_cast<char>(c);
	else if (c != '0') {
		s.digits[kept_digits] = '1';
		s.count = kept_digits + 1;
	}
	if (before_point)
		s.shift = add_saturated(s.shift, 1);
}

// The kept digits are written out again as one short number, which the
// C library's conversion rounds correctly.
double significand_value(const significand& s, long long e, int base)
{
	if (s.count == 0)
		return 0;
	// Beyond this the value is infinite or zero anyway.
	const long long limit = 100'000;
	e = e > limit ? limit : e < -limit ? -limit : e;
	char text[kept_digits + 32] = "0.";
	std::memcpy(text + 2, s.digits, s.count);
	char* end = text + 2 + s.count;
	*end++ = base == 16 ? 'p' : 'e';
	end = std::to_chars(end, text + sizeof text, e).ptr;
	double x = 0;
	auto format = base == 16 ? std::chars_format::hex : std::chars_format::general;
	if (std::from_chars(text, end, x, format).ec == std::errc::result_out_of_range)
		x = e > 0 ? std::numeric_limits<double>::infinity() : 0.0;
	return x;
}

std::size_t convert_whole_decimal(std::string_view text, double& x)
{
	const char* first = text.data();
	const char* last = first + text.size();
	auto r = std::from_chars(first, last, x);
	// Three bytes behind it could still have made an exponent ("e+5").
	if (r.ec != std::errc() || last - r.ptr < 3)
		return 0;
	return static_cast<std::size_t>(r.ptr - first);
}
