// Correctly rounded conversion of digits to a double, however many digits
// there are: only as many are kept as can change the rounding.
#pragma once

#include <cstddef>
#include <string_view>

// Digits beyond those kept cannot change the rounding to double, except
// whether any of them is non-zero: that is kept as one more digit 1.
constexpr std::size_t kept_digits = 800;

// The significant digits of a number as value = 0.digits * base^shift.
struct significant_digits {
	char digits[kept_digits + 1];
	std::size_t count = 0;
	long long shift = 0;
};

// Far beyond any double's range, and small enough never to overflow.
constexpr long long exponent_limit = 1'000'000'000'000'000;

// e + d, held within +-exponent_limit.
long long add_saturated(long long e, long long d);
// Adds one digit (a character of the base), before or after the point.
void add_digit(significant_digits& s, int c, bool before_point);
// 0.digits * 2^e (base 16) or 0.digits * 10^e (base 10), correctly
// rounded; infinite or zero beyond the range.
double significand_value(const significant_digits& s, long long e, int base);
// The number at the start of [first, last), decimal or (`hex`)
// hexadecimal as significand_value writes it, correctly rounded, and
// `stop`, where it ends: what the program uses where the C++ library has
// no floating-point from_chars. A decimal number, of any length, is
// fast_float's: digits with an optional point and exponent, which the
// number grammar has found to begin there (fast_float would also take a
// minus sign, "inf" and "nan", which the grammar reads itself). False when
// there is none, or it lies beyond the range.
bool to_double_without_from_chars(const char* first, const char* last, bool hex, double& x, const char*& stop);
// Converts a decimal number at the start of `text` when the text shows
// where it ends; returns the bytes it took, 0 when the number may go on
// past the text's end or none is there.
std::size_t convert_whole_decimal(std::string_view text, double& x);
