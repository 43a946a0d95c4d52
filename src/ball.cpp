#include "numbers/nan_rule.h"
#include "routines.h"
#include "streams/output.h"

void ball(double a)
{
	const double pi = 3.141592653589793;
	// The order of the operations is fixed: it decides the last digit.
	double c = 4 * a;
	c = c * a;
	c = c * a;
	c = c * pi;
	c = c / 3;
	write_real(settle_nan(c, a, a));
}
