#include "numbers/nan_rule.h"
#include "routines.h"

double divide(double a, double b)
{
	double c = settle_nan(a / b, a, b);
	return c == 0 ? 0.0 : c;
}
