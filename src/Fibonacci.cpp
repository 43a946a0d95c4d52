#include "routines.h"

std::int64_t Fibonacci(int a)
{
	// Fast doubling, F(2k) = F(k)(2F(k+1) - F(k)) and
	// F(2k+1) = F(k)^2 + F(k+1)^2, in unsigned arithmetic: it holds modulo
	// 2^64 and so gives the same wrapped value as summing term after term.
	std::uint64_t f = 0; // F(k)
	std::uint64_t g = 1; // F(k+1)
	for (int bit = 30; bit >= 0; bit--) {
		std::uint64_t even = f * (2 * g - f);
		std::uint64_t odd = f * f + g * g;
		if ((a >> bit) & 1) {
			f = odd;
			g = even + odd;
		} else {
			f = even;
			g = odd;
		}
	}
	return static_cast<std::int64_t>(f);
}
