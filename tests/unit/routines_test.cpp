// The routines where a transcript would not show the fault: signs of zero
// and the rounding of the extended product.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

#include "routines.h"
#include "same_double.h"
#include "support/reference_routines.h"

namespace {

TEST(RealRoutines, SignsOfZero)
{
	EXPECT_TRUE(std::signbit(add(-0.0, -0.0)));
	EXPECT_TRUE(std::signbit(subtract(-0.0, 0.0)));
	EXPECT_FALSE(std::signbit(multiply(-3, 0)));
	EXPECT_FALSE(std::signbit(multiply(-0.0, 5)));
	EXPECT_FALSE(std::signbit(divide(0, -5)));
	EXPECT_FALSE(std::signbit(divide(-1e-300, 1e300)));
	EXPECT_EQ(divide(7, 2), 3.5);
	EXPECT_TRUE(std::signbit(multiply(-2, 3)));
	EXPECT_TRUE(std::isinf(divide(1e300, 1e-300)));
}

TEST(RealRoutines, PowerOfZeroIsOne)
{
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	for (double x : {0.0, -0.0, nan, inf, -inf, 2.5, -7.0})
		EXPECT_EQ(power(x, 0), 1) << x;
	EXPECT_EQ(power(-2, 3), -8);
	EXPECT_EQ(power(2, 10), 1024);
}

// Rounding every product to double would give 150094635296999104 and
// 298023223876953088.
TEST(RealRoutines, PowerRoundsEachProductToExtended)
{
	EXPECT_EQ(power(3, 36), 150094635296999136.0);
	EXPECT_EQ(power(5, 25), 298023223876953152.0);
}

// power stops early once the product only alternates; the bits must be
// those of the full loop, also where it overflows, underflows into the
// subnormals or reaches NaN. The loop's long double is the x87 extended
// format only where it has a 64-bit significand.
#if LDBL_MANT_DIG == 64
TEST(RealRoutines, PowerMatchesStepwiseLoop)
{
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	std::vector<double> bases = {0.0, -0.0, 1.0, -1.0, nan, -nan, inf, -inf, 2.0, -2.0, 0.5, -0.5,
		0.9, -0.9, 0.6, 1e-300, -1e300, 1.0000001, -0.9999999, 4e-324, 1.5, -3.0};
	std::mt19937_64 random(7);
	std::uniform_real_distribution<double> spread(-4, 4);
	for (int i = 0; i < 40; i++)
		bases.push_back(spread(random));
	for (double a : bases)
		for (int b : {1, 2, 3, 4095, 4096, 4097, 8192, 8193, 20000, 65537, 200001})
			EXPECT_TRUE(same_double(power(a, b), reference_power(a, b))) << a << "^" << b;
}
#endif

} // namespace
