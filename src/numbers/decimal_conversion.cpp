#include "numbers/decimal_conversion.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "text/bytes.h"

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

// A decimal number of at most 15 digits and a power of ten up to 22 is
// two doubles held exactly, so one multiplication or division rounds it
// correctly, with no need of strtod, which is slow.
bool exact_quotient(const char* first, const char* last, double& x)
{
	std::uint64_t digits = 0;
	int count = 0;
	long long power = 0;
	const char* p = first;
	for (bool fraction = false; p < last && (is_digit(*p) || (*p == '.' && !fraction)); ++p) {
		if (*p == '.') {
			fraction = true;
			continue;
		}
		if (count > 0 || *p != '0')
			++count;
		if (count > 15)
			return false;
		digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
		power -= fraction ? 1 : 0;
	}
	if (digits == 0) {
		x = 0;
		return true;
	}
	if (p < last) {
		bool negative = p[1] == '-';
		const char* q = p + (p[1] == '+' || negative ? 2 : 1);
		long long e = 0;
		for (; q < last; ++q) {
			e = e * 10 + (*q - '0');
			if (e > 1000)
				return false;
		}
		power += negative ? -e : e;
	}
	static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
		1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
	if (power < -22 || power > 22)
		return false;
	double w = static_cast<double>(digits);
	x = power < 0 ? w / powers[-power] : w * powers[power];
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
	std::size_t n = hex ? static_cast<std::size_t>(last - first) : decimal_length(first, last);
	if (n == 0 || n > short_number)
		return false;
	stop = first + n;
	if (hex)
		return hexadecimal_value(first, last, x);
	if (exact_quotient(first, stop, x))
		return true;
	char text[short_number + 1];
	std::memcpy(text, first, n);
	text[n] = '\0';
	x = std::strtod(text, nullptr);
	// Its digits are not all zero, so zero is an underflow.
	return x != 0 && !std::isinf(x);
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
