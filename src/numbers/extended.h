// The x87 80-bit extended format in software, for the processors without
// it: a 64-bit significand with an explicit integer bit, and a sign bit
// above a 15-bit biased exponent, the way the x87 stores a long double.
// Every result has the bits that the x87 gives at 64-bit precision with
// rounding to nearest even.
#pragma once

#include <cstdint>

#ifndef __SIZEOF_INT128__
#error "the software extended product needs a 128-bit integer type (a 64x64-bit product)"
#endif

struct extended {
	std::uint64_t significand;
	std::uint16_t sign_exponent;
};

// Converts exactly: every double is an extended value.
extended to_extended(double x);
// Returns x * y rounded once: subnormal results underflow gradually,
// results beyond the range become infinities; a NaN operand gives itself,
// quieted, the first one when both are NaN; zero times infinity gives the
// negative default NaN.
extended extended_multiply(extended x, extended y);
// Rounds to the nearest double, ties to even; NaNs keep their sign and the
// top of their payload.
double to_double(extended x);

bool same_bits(extended x, extended y);
