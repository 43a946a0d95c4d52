#include "routines.h"

double divide(double a, double b)
{
	double c = a / b;
	return c == 0 ? 0.0 : c;
}
