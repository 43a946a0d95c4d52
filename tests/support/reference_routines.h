// The reference routines: each algorithm written plainly, without regard
// to cost, for the fast routines to be tested and timed against.
#pragma once

#include <cmath>
#include <cstdint>

// The extended product formed one multiplication per step.
inline double reference_power(double a, int b)
{
	if (b == 0)
		return 1;
	long double n = 1;
	for (int i = 0; i < b; i++)
		n = a * n;
	return static_cast<double>(n);
}

inline std::int64_t reference_factorial(int a)
{
	std::uint64_t j = 1;
	for (int i = 1; i <= a; i++)
		j *= static_cast<std::uint64_t>(i);
	return static_cast<std::int64_t>(j);
}

inline std::int64_t reference_Fibonacci(int a)
{
	if (a == 1 || a == 2)
		return 1;
	return static_cast<std::int64_t>(static_cast<std::uint64_t>(reference_Fibonacci(a - 1)) +
		static_cast<std::uint64_t>(reference_Fibonacci(a - 2)));
}

// The same terms one after another, with the same wrapping sum, for terms
// too far out for the recursion to reach.
inline std::int64_t reference_Fibonacci_iterated(int a)
{
	std::uint64_t f = 1;
	std::uint64_t g = 1;
	for (int i = 2; i < a; i++) {
		std::uint64_t h = f + g;
		f = g;
		g = h;
	}
	return static_cast<std::int64_t>(g);
}

inline int reference_common_divisor(int a, int b)
{
	int c = b <= a ? b : a;
	int d = 0;
	for (int i = 1; i <= c; i++)
		if (a % i == 0 && b % i == 0)
			d = i;
	return d;
}

inline std::int64_t reference_common_multiple(int a, int b)
{
	int i = a >= b ? a : b;
	for (;;) {
		if (a == 0 || b == 0)
			return 0;
		if (i % a == 0 && i % b == 0)
			return i;
		i++;
	}
}

inline bool reference_prime(int a)
{
	bool verdict = false;
	int flag = 0;
	if (a > 10 && (a % 10 % 2 == 0 || a % 10 == 5)) {
		verdict = false;
		flag = 1;
	}
	int i = 2;
	while (std::sqrt(static_cast<double>(a)) >= i) {
		if (flag != 0)
			break;
		if (a % i == 0) {
			verdict = false;
			break;
		}
		i++;
	}
	if (i > std::sqrt(static_cast<double>(a)))
		verdict = true;
	return verdict;
}


// Exactly b passes over all b neighbouring pairs, swapping those out of
// order: the arrangement that the sorted list must show.
inline void reference_sort(double* a, int b)
{
	int c = b + 1;
	while (c != 1) {
		for (int i = 0; i < b; i++) {
			if (a[i] > a[i + 1]) {
				double e = a[i];
				a[i] = a[i + 1];
				a[i + 1] = e;
			}
		}
		c--;
	}
}
