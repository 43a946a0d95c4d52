// One rule for the NaN of a real operation, the same on every processor and
// compiler: a NaN operand comes out as it went in, the first one in the
// routine's parameter order when there are two; a NaN that the operation
// makes from numbers (inf - inf, 0 * inf) is negative, as on x86.
#pragma once

#include <cmath>
#include <limits>

inline double settle_nan(double result, double a, double b)
{
	if (!std::isnan(result))
		return result;
	if (std::isnan(a))
		return a;
	if (std::isnan(b))
		return b;
	return -std::numeric_limits<double>::quiet_NaN();
}
