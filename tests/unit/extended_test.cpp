// The software extended product against the x87's own, bit for bit, on the
// machines that have one.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "numbers/extended.h"
#include "routines.h"
#include "same_double.h"

namespace {

#if LDBL_MANT_DIG == 64

long double to_long_double(extended x)
{
	long double y = 0;
	std::memcpy(&y, &x.significand, 8);
	std::memcpy(reinterpret_cast<unsigned char*>(&y) + 8, &x.sign_exponent, 2);
	return y;
}

extended from_long_double(long double y)
{
	extended x;
	std::memcpy(&x.significand, &y, 8);
	std::memcpy(&x.sign_exponent, reinterpret_cast<unsigned char*>(&y) + 8, 2);
	return x;
}

// A NaN times a NaN is the one case where the two may differ: the x87 keeps
// the NaN with the larger payload, the software one the first. power never
// multiplies two NaNs.
bool both_nan(double a, extended n)
{
	return std::isnan(a) && std::isnan(to_long_double(n));
}

// Compares one step, x87 against software, and the conversion of its result
// to double.
::testing::AssertionResult step_agrees(double a, extended n)
{
	long double hardware = a * to_long_double(n);
	extended software = extended_multiply(to_extended(a), n);
	if (!same_bits(software, from_long_double(hardware)))
		return ::testing::AssertionFailure() << std::hexfloat << a << " * " << to_long_double(n)
						     << ": x87 " << hardware << ", software " << to_long_double(software);
	if (!same_double(to_double(software), static_cast<double>(hardware)))
		return ::testing::AssertionFailure() << std::hexfloat << "to double of " << hardware;
	return ::testing::AssertionSuccess();
}

// Extended values of every kind, with the exponent drawn near the ends of
// the range most of the time: the subnormals, the overflow, the specials.
extended random_extended(std::mt19937_64& random)
{
	std::uint64_t m = random();
	int region = static_cast<int>(random() % 8);
	int e;
	if (region == 0)
		e = 0;
	else if (region == 1)
		e = static_cast<int>(random() % 140);
	else if (region == 2)
		e = 0x7fff - 1 - static_cast<int>(random() % 140);
	else if (region == 3)
		e = 0x7fff;
	else if (region == 4)
		e = 16383 + static_cast<int>(random() % 2200) - 1100;
	else
		e = static_cast<int>(random() % 0x7fff);
	if (e == 0)
		m = random() % 3 == 0 ? 0 : m >> (1 + random() % 63); // zero or a subnormal
	else
		m |= std::uint64_t{1} << 63;
	if (e == 0x7fff && random() % 2 == 0)
		m = std::uint64_t{1} << 63; // an infinity
	std::uint16_t sign = random() % 2 == 0 ? 0x8000 : 0;
	return {m, static_cast<std::uint16_t>(sign | e)};
}

// Doubles of every kind, the same way: subnormal, near the top, specials.
double random_double(std::mt19937_64& random)
{
	std::uint64_t bits = random();
	int region = static_cast<int>(random() % 6);
	std::uint64_t e = (bits >> 52) & 0x7ff;
	if (region == 0)
		e = 0;
	else if (region == 1)
		e = 0x7ff;
	else if (region == 2)
		e = 1 + random() % 60;
	else if (region == 3)
		e = 0x7fe - random() % 60;
	else if (region == 4)
		e = 1023 + random() % 40 - 20;
	bits = (bits & ~(std::uint64_t{0x7ff} << 52)) | (e << 52);
	if (e == 0x7ff && random() % 2 == 0)
		bits &= ~((std::uint64_t{1} << 52) - 1); // an infinity
	double x;
	std::memcpy(&x, &bits, sizeof x);
	return x;
}

TEST(ExtendedProduct, FixedCases)
{
	const double inf = std::numeric_limits<double>::infinity();
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double tiny = std::numeric_limits<double>::denorm_min();
	const double huge = std::numeric_limits<double>::max();
	const long double ltiny = std::numeric_limits<long double>::denorm_min();
	const long double lmin = std::numeric_limits<long double>::min();
	const long double lhuge = std::numeric_limits<long double>::max();
	std::vector<double> as = {0.0, -0.0, 1.0, -1.0, inf, -inf, nan, -nan, tiny, -tiny, huge, -huge,
		0.5, 3.0, 1.0000001, 2.2250738585072014e-308, 1.5, 0.75, 1e-300, 1e300};
	std::vector<long double> ns = {0.0L, -0.0L, 1.0L, -1.0L, inf, -inf, ltiny, -ltiny, lmin, -lmin,
		lmin * 0.5L, lmin * 0.75L, lmin * (1 - LDBL_EPSILON), lhuge, -lhuge, lhuge / 2, 3.0L,
		1.0L + LDBL_EPSILON, 1e-4930L, 1e4930L, 0x1.fffffffffffffffep-16383L};
	for (double a : as)
		for (long double n : ns)
			EXPECT_TRUE(step_agrees(a, from_long_double(n)));
	// A NaN times a number, either way round, and the invalid product.
	EXPECT_TRUE(step_agrees(1.0, from_long_double(-std::numeric_limits<long double>::quiet_NaN())));
	EXPECT_TRUE(step_agrees(0.0, from_long_double(inf)));
	EXPECT_TRUE(step_agrees(-inf, from_long_double(0.0L)));
}

// Products whose low half is exactly one half, with the even neighbour below
// and above, and products that round up from a high half of all ones into
// the next exponent, also at the ends of the normal range; random operands
// almost never meet either.
TEST(ExtendedProduct, TiesAndCarriesMatchX87)
{
	struct Case {
		double a;
		extended n;
	};
	const std::vector<Case> cases = {
		{1.25, {0x8000000000000002, 0x3fff}}, // tie, even below, below 2
		{1.5, {0xc000000000000006, 0x3fff}}, // tie, even below, 2 and above
		{-1.25, {0x8000000000000006, 0x3fff}}, // tie, even above
		{1.5, {0xc000000000000002, 0xbfff}}, // tie, even above, 2 and above
		{1.25, {0x8000000000000002, 0x0001}}, // tie at the smallest normal exponent
		{1.75, {0x9249249249249249, 0x3fff}}, // carry to 2
		{-1.75, {0x9249249249249249, 0x3fff}},
		{1.9375, {0x8421084210842108, 0x3fff}}, // a tie that carries
		{1.75, {0x9249249249249249, 0x0001}}, // carry from the smallest normal exponent
		{1.75, {0x9249249249249249, 0x7ffc}}, // carry near the top of the range
		{1.75, {0x9249249249249249, 0x7ffd}}, // carry into the largest exponent
		{1.75, {0x9249249249249249, 0x7ffe}}, // carry past it, to infinity
		{0x1.cp-1000, {0x9249249249249249, 0x3fff + 1000}},
	};
	for (const Case& c : cases)
		EXPECT_TRUE(step_agrees(c.a, c.n));
}

TEST(ExtendedProduct, RandomStepsMatchX87)
{
	std::mt19937_64 random(13);
	int failures = 0;
	for (int i = 0; i < 10'000'000 && failures < 10; i++) {
		double a = random_double(random);
		extended n = random_extended(random);
		if (both_nan(a, n))
			continue;
		::testing::AssertionResult r = step_agrees(a, n);
		if (!r) {
			ADD_FAILURE() << r.message();
			failures++;
		}
	}
}

TEST(ExtendedProduct, WholePowersMatchX87)
{
	std::mt19937_64 random(17);
	std::uniform_real_distribution<double> spread(-3, 3);
	std::vector<double> bases = {0.0, -0.0, 1.0, -1.0, std::numeric_limits<double>::infinity(),
		-std::numeric_limits<double>::quiet_NaN(), 2.0, -2.0, 0.5, 0.9, 1.0000001, -0.9999999,
		4e-324, 1e-300, -1e300, 3.0, 5.0};
	for (int i = 0; i < 40; i++)
		bases.push_back(spread(random));
	for (double a : bases)
		for (int b : {1, 2, 3, 25, 36, 100, 1075, 4095, 4096, 4097, 16446, 16447, 20000, 65537, 200001})
			EXPECT_TRUE(same_double(power_in_software(a, b), power(a, b))) << a << "^" << b;
}

#else

TEST(ExtendedProduct, NeedsX87ToCompareWith)
{
	GTEST_SKIP() << "long double is not the x87 format here";
}

#endif

} // namespace
