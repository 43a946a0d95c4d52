#include "numbers/extended.h"

#include <bit>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint16_t sign_bit = 0x8000;
constexpr std::uint16_t top_exponent = 0x7fff;
constexpr int bias = 16383;
constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

int exponent_of(extended x)
{
	return x.sign_exponent & top_exponent;
}

std::uint16_t sign_of(extended x)
{
	return x.sign_exponent & sign_bit;
}

bool is_nan(extended x)
{
	return exponent_of(x) == top_exponent && (x.significand << 1) != 0;
}

bool is_infinite(extended x)
{
	return exponent_of(x) == top_exponent && (x.significand << 1) == 0;
}

bool is_zero(extended x)
{
	return exponent_of(x) == 0 && x.significand == 0;
}

extended quieted(extended x)
{
	return {x.significand | quiet_bit, x.sign_exponent};
}

// The significand shifted until its integer bit is set, and the biased
// exponent that goes with it; a subnormal's exponent field 0 stands for 1.
int normalise(extended x, std::uint64_t& m)
{
	int shift = std::countl_zero(x.significand);
	m = x.significand << shift;
	return (exponent_of(x) == 0 ? 1 : exponent_of(x)) - shift;
}

// Shifts right, keeping whether any bit shifted out was set in the lowest
// bit, so that the rounding still sees it.
u128 shift_right_sticky(u128 p, int s)
{
	if (s >= 128)
		return p != 0 ? 1 : 0;
	u128 lost = p & ((u128{1} << s) - 1);
	return (p >> s) | (lost != 0 ? 1 : 0);
}

// The high 64 bits of p, rounded to nearest even by the low 64.
u128 round_high_half(u128 p)
{
	std::uint64_t high = static_cast<std::uint64_t>(p >> 64);
	std::uint64_t low = static_cast<std::uint64_t>(p);
	if (low > integer_bit || (low == integer_bit && (high & 1) != 0))
		return u128{high} + 1;
	return high;
}

// As the x87 multiplies: NaNs, infinities and zeros by their rules; any
// other pair by the full 128-bit product of the significands, normalised,
// then rounded once at the 64th bit, or further down where it falls below
// the normal range. Kept out of line, so that the fast path of
// extended_multiply saves no registers for it.
[[gnu::noinline]] extended general_product(extended x, extended y)
{
	if (is_nan(x))
		return quieted(x);
	if (is_nan(y))
		return quieted(y);
	std::uint16_t sign = static_cast<std::uint16_t>(sign_of(x) ^ sign_of(y));
	if (is_infinite(x) || is_infinite(y)) {
		if (is_zero(x) || is_zero(y))
			return {integer_bit | quiet_bit, sign_bit | top_exponent};
		return {integer_bit, static_cast<std::uint16_t>(sign | top_exponent)};
	}
	if (is_zero(x) || is_zero(y))
		return {0, sign};
	std::uint64_t mx;
	std::uint64_t my;
	int ex = normalise(x, mx);
	int ey = normalise(y, my);
	u128 p = u128{mx} * my;
	int e = ex + ey - bias + 1;
	if ((p >> 127) == 0) {
		p <<= 1;
		e--;
	}
	if (e < 1) {
		// Below the normal range: the significand moves right until the
		// exponent is that of the subnormals, and rounds there.
		u128 m = round_high_half(shift_right_sticky(p, 1 - e));
		std::uint16_t field = (m >> 63) != 0 ? 1 : 0;
		return {static_cast<std::uint64_t>(m), static_cast<std::uint16_t>(sign | field)};
	}
	u128 m = round_high_half(p);
	if ((m >> 64) != 0) {
		m = integer_bit;
		e++;
	}
	if (e >= top_exponent)
		return {integer_bit, static_cast<std::uint16_t>(sign | top_exponent)};
	return {static_cast<std::uint64_t>(m), static_cast<std::uint16_t>(sign | e)};
}

} // namespace

extended to_extended(double x)
{
	std::uint64_t bits;
	std::memcpy(&bits, &x, sizeof bits);
	std::uint16_t sign = (bits >> 63) != 0 ? sign_bit : std::uint16_t{0};
	int e = static_cast<int>((bits >> 52) & 0x7ff);
	std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
	if (e == 0x7ff) {
		std::uint64_t m = integer_bit | (fraction << 11);
		return {fraction != 0 ? m | quiet_bit : m, static_cast<std::uint16_t>(sign | top_exponent)};
	}
	if (e == 0 && fraction == 0)
		return {0, sign};
	if (e == 0) {
		// A subnormal double is a normal extended value.
		int top = 63 - std::countl_zero(fraction);
		return {fraction << (63 - top), static_cast<std::uint16_t>(sign | (top - 1074 + bias))};
	}
	return {integer_bit | (fraction << 11), static_cast<std::uint16_t>(sign | (e - 1023 + bias))};
}

// Two normal operands whose product stays inside the normal range are
// nearly every step of a power: they are recognised from the exponent
// fields and integer bits alone, and their product is rounded the same way
// as general_product rounds it, without its tests for the specials.
extended extended_multiply(extended x, extended y)
{
	int fx = exponent_of(x);
	int fy = exponent_of(y);
	// The product's exponent is e or e + 1, and the rounding may carry one
	// more: e from 1 to top_exponent - 3 keeps each of them normal, and the
	// test need not wait for the product. The rest go the general way.
	int e = fx + fy - bias;
	if (static_cast<unsigned>(fx - 1) < top_exponent - 1 && static_cast<unsigned>(fy - 1) < top_exponent - 1 &&
		static_cast<unsigned>(e - 1) < top_exponent - 3 && ((x.significand & y.significand) >> 63) != 0) [[likely]] {
		// The product of two significands in [1, 2) lies in [1, 4): at most
		// one shift left normalises it.
		u128 p = u128{x.significand} * y.significand;
		bool top = (p >> 127) != 0;
		std::uint64_t high = static_cast<std::uint64_t>(top ? p >> 64 : p >> 63);
		std::uint64_t low = static_cast<std::uint64_t>(top ? p : p << 1);
		if (top)
			e++;
		// Adding just under one half, or one half itself when the high half
		// is odd, carries out of the low half exactly when rounding to
		// nearest even goes up.
		std::uint64_t half = (integer_bit - 1) + (high & 1);
		std::uint64_t rounded = high + (low + half < low ? 1 : 0);
		std::uint16_t sign = static_cast<std::uint16_t>((x.sign_exponent ^ y.sign_exponent) & sign_bit);
		// Rounding up from all ones gives 2, the integer bit one place
		// higher.
		if (rounded == 0) [[unlikely]]
			return {integer_bit, static_cast<std::uint16_t>(sign | (e + 1))};
		return {rounded, static_cast<std::uint16_t>(sign | e)};
	}
	return general_product(x, y);
}

double to_double(extended x)
{
	std::uint64_t sign = sign_of(x) != 0 ? std::uint64_t{1} << 63 : 0;
	std::uint64_t bits = sign;
	if (is_nan(x)) {
		bits |= (std::uint64_t{0x7ff} << 52) | (std::uint64_t{1} << 51) |
			((x.significand >> 11) & ((std::uint64_t{1} << 52) - 1));
	} else if (is_infinite(x)) {
		bits |= std::uint64_t{0x7ff} << 52;
	} else if (!is_zero(x)) {
		std::uint64_t m;
		int e = normalise(x, m) - bias;
		// 11 bits go where the double is normal, more below its range.
		int drop = e >= -1022 ? 11 : 11 + (-1022 - e);
		u128 q = round_high_half(shift_right_sticky(u128{m} << 64, drop));
		if (e >= -1022) {
			if ((q >> 53) != 0) {
				q >>= 1;
				e++;
			}
			if (e > 1023)
				bits |= std::uint64_t{0x7ff} << 52;
			else
				bits |= (static_cast<std::uint64_t>(e + 1023) << 52) |
					(static_cast<std::uint64_t>(q) & ((std::uint64_t{1} << 52) - 1));
		} else {
			// A subnormal; rounding up into the normal range carries into
			// the exponent field by itself.
			bits |= static_cast<std::uint64_t>(q);
		}
	}
	double d;
	std::memcpy(&d, &bits, sizeof d);
	return d;
}

bool same_bits(extended x, extended y)
{
	return x.significand == y.significand && x.sign_exponent == y.sign_exponent;
}
