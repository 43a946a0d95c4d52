#include "routines.h"

int modulo(int a, int b)
{
	// The smallest int divided by -1 has no int quotient; every remainder
	// by -1 is 0.
	if (b == -1)
		return 0;
	return a % b;
}
