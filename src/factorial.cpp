#include "routines.h"

std::int64_t factorial(int a)
{
	// 66! holds 2 to the 64th power, so from there on the low 64 bits are 0.
	int n = a < 66 ? a : 66;
	std::uint64_t j = 1;
	for (int i = 1; i <= n; i++)
		j *= static_cast<std::uint64_t>(i);
	return n == 66 ? 0 : static_cast<std::int64_t>(j);
}
