#include <cstdint>

#include "routines.h"
#include "streams/output.h"

namespace {

std::uint64_t power_modulo(std::uint64_t x, std::uint64_t e, std::uint64_t m)
{
	std::uint64_t r = 1;
	for (x %= m; e != 0; e >>= 1) {
		if (e & 1)
			r = r * x % m;
		x = x * x % m;
	}
	return r;
}

// Miller-Rabin with the witness w for an odd n = d * 2^s + 1, d odd.
bool passes_witness(std::uint64_t w, std::uint64_t n, std::uint64_t d, int s)
{
	std::uint64_t x = power_modulo(w, d, n);
	if (x == 1 || x == n - 1)
		return true;
	for (int i = 1; i < s; i++) {
		x = x * x % n;
		if (x == n - 1)
			return true;
	}
	return false;
}

// The witnesses 2, 7 and 61 decide every n below 4759123141, so every int.
bool is_prime(std::uint64_t n)
{
	if (n < 2)
		return false;
	for (std::uint64_t p : {2u, 3u, 5u, 7u, 61u})
		if (n % p == 0)
			return n == p;
	std::uint64_t d = n - 1;
	int s = 0;
	for (; d % 2 == 0; d /= 2)
		s++;
	for (std::uint64_t w : {2u, 7u, 61u})
		if (!passes_witness(w, n, d, s))
			return false;
	return true;
}

} // namespace

void prime(int a)
{
	write_text(is_prime(static_cast<std::uint64_t>(a)) ? "Yes" : "No");
}
