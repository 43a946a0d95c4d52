#include <cfloat>
#include <cmath>
#include <cstring>

#include "numbers/extended.h"
#include "routines.h"

namespace {

extended times(extended a, extended n)
{
	return extended_multiply(a, n);
}

#if LDBL_MANT_DIG == 64

// Where long double is the x87 format, the product is formed in the x87's
// own registers.
long double times(double a, long double n)
{
	return a * n;
}

// An extended value occupies the first 10 bytes of a long double; the rest
// is padding.
bool same_bits(long double x, long double y)
{
	unsigned char p[sizeof x];
	unsigned char q[sizeof y];
	std::memcpy(p, &x, sizeof x);
	std::memcpy(q, &y, sizeof y);
	return std::memcmp(p, q, 10) == 0;
}

double to_double(long double x)
{
	return static_cast<double>(x);
}

#endif

// Multiplies b times, in runs of 4096. Once two more multiplications give
// back the same product, the remaining ones only alternate between two
// values (0, infinity, +-1, a subnormal the rounding holds in place), and
// the parity of what is left decides.
template <typename Number, typename Base>
double repeated_product(Base a, Number one, int b)
{
	Number n = one;
	int left = b;
	while (left > 0) {
		int run = left < 4096 ? left : 4096;
		for (int i = 0; i < run; i++)
			n = times(a, n);
		left -= run;
		if (left >= 2 && same_bits(times(a, times(a, n)), n)) {
			if (left % 2 == 1)
				n = times(a, n);
			left = 0;
		}
	}
	return to_double(n);
}

// 1 for b = 0 whatever a is, and a NaN base as it is, whatever the
// processor does with NaNs; otherwise the product, in the x87's registers
// where long double is that format and not `in_software`.
double extended_power(double a, int b, [[maybe_unused]] bool in_software)
{
	if (b == 0)
		return 1;
	if (std::isnan(a))
		return a;
#if LDBL_MANT_DIG == 64
	if (!in_software)
		return repeated_product(a, 1.0L, b);
#endif
	return repeated_product(to_extended(a), to_extended(1), b);
}

} // namespace

double power_in_software(double a, int b)
{
	return extended_power(a, b, true);
}

double power(double a, int b)
{
	return extended_power(a, b, false);
}
