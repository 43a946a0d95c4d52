// Each routine on its costliest accepted operand, and beside it its
// reference routine on an operand where that still finishes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "support/reference_routines.h"
#include "streams/standard_streams.h"
#include "routines.h"

namespace {

// Hides the operand from the optimizer, so that no result is folded at
// compile time.
template <typename T>
T opaque(T x)
{
	volatile T v = x;
	return v;
}

template <typename Compute>
void timed(benchmark::State& state, Compute compute)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(compute());
}

bool prime_verdict(int a)
{
	prime(a);
	flush_output();
	return true;
}

constexpr int largest = 2147483647;

} // namespace

BENCHMARK_CAPTURE(timed, factorial_2147483647, [] { return factorial(opaque(largest)); });
BENCHMARK_CAPTURE(timed, reference_factorial_10000000, [] { return reference_factorial(opaque(10000000)); });

BENCHMARK_CAPTURE(timed, Fibonacci_2147483647, [] { return Fibonacci(opaque(largest)); });
BENCHMARK_CAPTURE(timed, reference_Fibonacci_30, [] { return reference_Fibonacci(opaque(30)); });

BENCHMARK_CAPTURE(timed, common_divisor_2147483647_2147483646,
	[] { return common_divisor(opaque(largest), opaque(largest - 1)); });
BENCHMARK_CAPTURE(timed, common_divisor_fibonacci_pair,
	[] { return common_divisor(opaque(1836311903), opaque(1134903170)); });
BENCHMARK_CAPTURE(timed, reference_common_divisor_10000000_9999999,
	[] { return reference_common_divisor(opaque(10000000), opaque(9999999)); });

BENCHMARK_CAPTURE(timed, common_multiple_2147483647_2147483646,
	[] { return common_multiple(opaque(largest), opaque(largest - 1)); });
BENCHMARK_CAPTURE(timed, reference_common_multiple_2000_1999,
	[] { return reference_common_multiple(opaque(2000), opaque(1999)); });

BENCHMARK_CAPTURE(timed, prime_2147483647, [] { return prime_verdict(opaque(largest)); });
BENCHMARK_CAPTURE(timed, reference_prime_2147483647, [] { return reference_prime(opaque(largest)); });

BENCHMARK_CAPTURE(timed, modulo_smallest_by_minus_one,
	[] { return modulo(opaque(-largest - 1), opaque(-1)); });

// power has no shortcut while the product still changes: its cost is one
// extended multiplication per step.
BENCHMARK_CAPTURE(timed, power_2_2147483647, [] { return power(opaque(2.0), opaque(largest)); });
BENCHMARK_CAPTURE(timed, power_near_one_1000000, [] { return power(opaque(1.0000001), opaque(1000000)); });
BENCHMARK_CAPTURE(timed, power_in_software_near_one_1000000,
	[] { return power_in_software(opaque(1.0000001), opaque(1000000)); });
BENCHMARK_CAPTURE(timed, reference_power_near_one_1000000,
	[] { return reference_power(opaque(1.0000001), opaque(1000000)); });

// prime writes to standard output: that goes to /dev/null while the
// benchmarks run, and the report is written once they are done.
int main(int argc, char** argv)
{
	int report = dup(1);
	int null = open("/dev/null", O_WRONLY);
	dup2(null, 1);
	close(null);
	std::ostringstream out;
	benchmark::Initialize(&argc, argv);
	benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
	reporter.SetOutputStream(&out);
	reporter.SetErrorStream(&out);
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	dup2(report, 1);
	std::string text = out.str();
	return write(1, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
}
