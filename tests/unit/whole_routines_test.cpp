// The fast whole-number routines checked against the reference routines
// and known values.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>

#include "routines.h"
#include "support/reference_routines.h"

namespace {

// Worked out exactly in Python, then taken modulo 2^64 as a signed
// 64-bit number; from 66! on the product holds 2^64.
TEST(WholeRoutines, FactorialWrapsAsKnown)
{
	const std::pair<int, std::int64_t> known[] = {{0, 1}, {1, 1}, {2, 2}, {5, 120}, {12, 479001600},
		{13, 6227020800}, {20, 2432902008176640000}, {21, -4249290049419214848}, {25, 7034535277573963776},
		{34, 4926277576697053184}, {40, -70609262346240000}, {64, INT64_MIN}, {65, INT64_MIN}, {66, 0},
		{100, 0}, {2147483647, 0}};
	for (auto [a, expected] : known)
		EXPECT_EQ(factorial(a), expected) << a;
}

TEST(WholeRoutines, FibonacciMatchesRecursion)
{
	for (int a = 1; a <= 27; a++)
		EXPECT_EQ(Fibonacci(a), reference_Fibonacci(a)) << a;
	for (int a = 2; a <= 20000; a++)
		EXPECT_EQ(Fibonacci(a), reference_Fibonacci_iterated(a)) << a;
	// Worked out with a matrix power modulo 2^64 in Python.
	EXPECT_EQ(Fibonacci(1000000), -4249520595888827205);
	EXPECT_EQ(Fibonacci(2147483646), 2881206791425823912);
	EXPECT_EQ(Fibonacci(2147483647), 6798988702295324957);
}

TEST(WholeRoutines, ModuloByMinusOne)
{
	EXPECT_EQ(modulo(-2147483647 - 1, -1), 0);
	EXPECT_EQ(modulo(2147483647, -1), 0);
	EXPECT_EQ(modulo(-7, 3), -1);
	EXPECT_EQ(modulo(7, -3), 1);
}

TEST(WholeRoutines, DivisorAndMultipleMatchSearch)
{
	for (int a = 0; a <= 40; a++)
		for (int b = 0; b <= 40; b++) {
			EXPECT_EQ(common_divisor(a, b), reference_common_divisor(a, b)) << a << " " << b;
			EXPECT_EQ(common_multiple(a, b), reference_common_multiple(a, b)) << a << " " << b;
		}
	std::mt19937 random(11);
	std::uniform_int_distribution<int> large(0, 200000);
	std::uniform_int_distribution<int> small(0, 400);
	for (int k = 0; k < 2000; k++) {
		int a = large(random);
		int b = large(random);
		EXPECT_EQ(common_divisor(a, b), reference_common_divisor(a, b)) << a << " " << b;
		int c = small(random);
		int d = small(random);
		EXPECT_EQ(common_multiple(c, d), reference_common_multiple(c, d)) << c << " " << d;
	}
	EXPECT_EQ(common_divisor(2147483647, 2147483647), 2147483647);
	EXPECT_EQ(common_divisor(2147483646, 1073741823), 1073741823);
	EXPECT_EQ(common_multiple(2147483647, 2147483646), 4611686011984936962);
	EXPECT_EQ(common_multiple(2147483647, 2147483647), 2147483647);
	EXPECT_EQ(common_multiple(65536, 65535), 4294901760);
}

} // namespace
