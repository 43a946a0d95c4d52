#include "decimal_conversion.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

long long add_saturated(long long e, long long d)
{
	e += d;
	return e > exponent_limit ? exponent_limit : e < -exponent_limit ? -exponent_limit : e;
}

void add_digit(significant_digits& s, int c, bool before_point)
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

namespace {

// The longest text that significand_value writes.
constexpr std::size_t short_number = kept_digits + 32;

#if defined(__cpp_lib_to_chars)

// The number at the start of the text, decimal or (`hex`) hexadecimal
// without its prefix, correctly rounded; `stop` is where it ends. False
// when there is none, or it lies beyond the range.
bool to_double(const char* first, const char* last, bool hex, double& x, const char*& stop)
{
	auto r = std::from_chars(first, last, x, hex ? std::chars_format::hex : std::chars_format::general);
	stop = r.ptr;
	return r.ec == std::errc();
}

#else

bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

// How much of the text a decimal number takes, as from_chars reads one:
// digits, a point and digits, an exponent with its digits.
std::size_t decimal_length(const char* first, const char* last)
{
	const char* p = first;
	while (p < last && is_digit(*p))
		++p;
	if (p < last && *p == '.')
		for (++p; p < last && is_digit(*p);)
			++p;
	if (p < last && (*p == 'e' || *p == 'E')) {
		const char* q = p + 1;
		if (q < last && (*q == '+' || *q == '-'))
			++q;
		if (q < last && is_digit(*q)) {
			while (q < last && is_digit(*q))
				++q;
			p = q;
		}
	}
	return static_cast<std::size_t>(p - first);
}

// This C++ library has no floating-point from_chars (libc++ for
// WebAssembly). The C library's strtod rounds correctly as well, given
// the text ended by a zero byte, and a hexadecimal one with its prefix; a
// number longer than significand_value writes is left to it.
bool to_double(const char* first, const char* last, bool hex, double& x, const char*& stop)
{
	std::size_t n = hex ? static_cast<std::size_t>(last - first) : decimal_length(first, last);
	if (n == 0 || n > short_number)
		return false;
	char text[short_number + 3] = "0x";
	char* start = hex ? text + 2 : text;
	std::memcpy(start, first, n);
	start[n] = '\0';
	errno = 0;
	x = std::strtod(text, nullptr);
	stop = first + n;
	return errno != ERANGE || (x != 0 && !std::isinf(x));
}

#endif

} // namespace

// The kept digits are written out again as one short number, which the
// C library's conversion rounds correctly.
double significand_value(const significant_digits& s, long long e, int base)
{
	if (s.count == 0)
		return 0;
	// Beyond this the value is infinite or zero anyway.
	const long long limit = 100'000;
	e = e > limit ? limit : e < -limit ? -limit : e;
	char text[short_number] = "0.";
	std::memcpy(text + 2, s.digits, s.count);
	char* end = text + 2 + s.count;
	*end++ = base == 16 ? 'p' : 'e';
	end = std::to_chars(end, text + sizeof text, e).ptr;
	double x = 0;
	const char* stop = nullptr;
	if (!to_double(text, end, base == 16, x, stop))
		x = e > 0 ? std::numeric_limits<double>::infinity() : 0.0;
	return x;
}

std::size_t convert_whole_decimal(std::string_view text, double& x)
{
	const char* first = text.data();
	const char* last = first + text.size();
	const char* stop = nullptr;
	// Three bytes behind it could still have made an exponent ("e+5").
	if (!to_double(first, last, false, x, stop) || last - stop < 3)
		return 0;
	return static_cast<std::size_t>(stop - first);
}
