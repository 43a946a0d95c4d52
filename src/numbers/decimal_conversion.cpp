#include "numbers/decimal_conversion.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include <fast_float/fast_float.h>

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

// Whether the digits before the exponent, if any, are all zero.
bool zero_digits(const char* first, const char* last)
{
	for (const char* p = first; p < last && *p != 'e' && *p != 'E'; ++p)
		if (*p != '0' && *p != '.')
			return false;
	return true;
}

int hex_digit_value(char c)
{
	return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// A hexadecimal number as significand_value writes it, "0.digits" then
// "p" and a power of two, rounded to the nearest double, ties to even:
// its first 64 bits, whether any bit is set beyond them, then one shift
// to the double's last place. (This C library's strtod misrounds some of
// them.) False when it lies beyond the range.
bool hexadecimal_value(const char* first, const char* last, double& x)
{
	const char* p = first + 2;
	std::uint64_t bits = 0;
	int kept = 0;
	long long power = 0;
	bool sticky = false;
	for (; p < last && *p != 'p'; ++p) {
		int d = hex_digit_value(*p);
		power -= 4;
		if (kept < 16 && (kept > 0 || d != 0)) {
			bits = bits << 4 | static_cast<std::uint64_t>(d);
			++kept;
		} else if (kept == 16) {
			power += 4;
			sticky = sticky || d != 0;
		}
	}
	x = 0;
	if (bits == 0)
		return true;
	power += std::strtoll(p + 1, nullptr, 10);
	// The value is bits * 2^power; its last place as a double.
	int top = 63 - std::countl_zero(bits);
	long long place = std::max(power + top - 52, -1074LL);
	if (place <= power) {
		x = std::ldexp(static_cast<double>(bits), static_cast<int>(power));
		return !std::isinf(x);
	}
	long long shift = place - power;
	std::uint64_t kept_bits = shift >= 64 ? 0 : bits >> shift;
	std::uint64_t rest = shift >= 64 ? bits : bits & ((std::uint64_t{1} << shift) - 1);
	std::uint64_t half = shift > 64 ? 0 : std::uint64_t{1} << (shift - 1);
	bool up = shift <= 64 && (rest > half || (rest == half && (sticky || (kept_bits & 1) != 0)));
	x = std::ldexp(static_cast<double>(kept_bits + (up ? 1 : 0)), static_cast<int>(std::min(place, 2000LL)));
	return x != 0 && !std::isinf(x);
}

} // namespace

bool to_double_without_from_chars(const char* first, const char* last, bool hex, double& x, const char*& stop)
{
	if (hex) {
		std::size_t n = static_cast<std::size_t>(last - first);
		if (n == 0 || n > short_number)
			return false;
		stop = first + n;
		return hexadecimal_value(first, last, x);
	}
	auto r = fast_float::from_chars(first, last, x);
	if (r.ec != std::errc())
		return false;
	stop = r.ptr;
	// Beyond the range fast_float gives an infinity, or a zero from digits
	// that are not all zero, where from_chars says it is out of range.
	return !std::isinf(x) && (x != 0 || zero_digits(first, stop));
}

namespace {

#if defined(__cpp_lib_to_chars)

bool to_double(const char* first, const char* last, bool hex, double& x, const char*& stop)
{
	auto r = std::from_chars(first, last, x, hex ? std::chars_format::hex : std::chars_format::general);
	stop = r.ptr;
	return r.ec == std::errc();
}

#else

// This C++ library has no floating-point from_chars (libc++ for
// WebAssembly).
bool to_double(const char* first, const char* last, bool hex, double& x, const char*& stop)
{
	return to_double_without_from_chars(first, last, hex, x, stop);
}

#endif

} // namespace

// The kept digits are written out again as one short number, which
// from_chars (or, without it, fast_float and hexadecimal_value) rounds
// correctly.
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
