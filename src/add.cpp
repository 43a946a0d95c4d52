#include "numbers/nan_rule.h"
#include "routines.h"

double add(double a, double b)
{
	return settle_nan(a + b, a, b);
}
