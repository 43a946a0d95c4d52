#include "routines.h"
#include "streams/output.h"

void exchange(double a, double b)
{
	double c = a;
	a = b;
	b = c;
	write_real(a);
	write_char(' ');
	write_real(b);
}
