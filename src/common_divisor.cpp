#include "routines.h"

int common_divisor(int a, int b)
{
	if (a == 0 || b == 0)
		return 0;
	while (b != 0) {
		int c = a % b;
		a = b;
		b = c;
	}
	return a;
}
