#include <cstring>
#include <limits>

#include "routines.h"

static_assert(std::numeric_limits<long double>::digits == 64,
	"power needs long double to be the x87 80-bit extended format "
	"(64-bit significand); this compiler's long double is not");

namespace {

// An extended value occupies the first 10 bytes of a long double; the rest
// is padding.
constexpr std::size_t extended_bytes = 10;

bool same_bits(long double x, long double y)
{
	unsigned char p[sizeof x];
	unsigned char q[sizeof y];
	std::memcpy(p, &x, sizeof x);
	std::memcpy(q, &y, sizeof y);
	return std::memcmp(p, q, extended_bytes) == 0;
}

// Once two more multiplications give back the same product, the remaining
// ones only alternate between two values (0, infinity, NaN, +-1, a
// subnormal the rounding holds in place).
bool returns_in_two_steps(double a, long double n)
{
	long double m = a * n;
	return same_bits(a * m, n);
}

} // namespace

double power(double a, int b)
{
	if (b == 0)
		return 1;
	long double n = 1;
	int left = b;
	while (left > 0) {
		int run = left < 4096 ? left : 4096;
		for (int i = 0; i < run; i++)
			n = a * n;
		left -= run;
		if (left >= 2 && returns_in_two_steps(a, n)) {
			if (left % 2 == 1)
				n = a * n;
			left = 0;
		}
	}
	return static_cast<double>(n);
}
