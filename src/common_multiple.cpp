#include "routines.h"

std::int64_t common_multiple(int a, int b)
{
	if (a == 0 || b == 0)
		return 0;
	return static_cast<std::int64_t>(a / common_divisor(a, b)) * b;
}
