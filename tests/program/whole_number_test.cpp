// The whole-number operations: their dialogues, and the prime verdicts of
// the program checked against trial division.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>

#include "support/reference_routines.h"
#include "transcript.h"

namespace {



INSTANTIATE_TEST_SUITE_P(Remainder, Transcript, testing::Values(
	once("Positive", "5\n7 3", remainder_prompt + "结果为：1\n"),
	once("TakesSignOfFirst", "5\n-7 3", remainder_prompt + "结果为：-1\n"),
	once("NegativeDivisor", "5\n7 -3", remainder_prompt + "结果为：1\n"),
	once("SmallestIntByMinusOne", "5\n-2147483648 -1", remainder_prompt + "结果为：0\n"),
	once("Rejections", "5\n7.5 2\n7 0\n7 -0\n3000000000 2\n7 nan\ninf 2\n7 2147483648\nx 2\n7 2",
		remainder_prompt + times(8, remainder_again) + "结果为：1\n")
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(Factorial, Transcript, testing::Values(
	once("OfZero", "6\n0", one_prompt + "结果为：1\n"),
	once("OfNegativeZero", "6\n-0", one_prompt + "结果为：1\n"),
	once("LastExact", "6\n20", one_prompt + "结果为：2432902008176640000\n"),
	once("FirstWrapped", "6\n21", one_prompt + "结果为：-4249290049419214848\n"),
	once("OfSixtyFive", "6\n65", one_prompt + "结果为：-9223372036854775808\n"),
	once("OfSixtySix", "6\n66", one_prompt + "结果为：0\n"),
	once("OfLargestInt", "6\n2147483647", one_prompt + "结果为：0\n"),
	once("Rejections", "6\n-1\n2.5\n3000000000\nnan\ninf\nseven\n5",
		one_prompt + times(6, one_again) + "结果为：120\n")
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(Prime, Transcript, testing::Values(
	once("Two", "7\n2", prime_prompt + "结果为：Yes\n"),
	once("Square", "7\n25", prime_prompt + "结果为：No\n"),
	once("Ninetyseven", "7\n97", prime_prompt + "结果为：Yes\n"),
	once("Ten", "7\n10", prime_prompt + "结果为：No\n"),
	once("LargestInt", "7\n2147483647", prime_prompt + "结果为：Yes\n"),
	once("Rejections", "7\n1\n0\n-7\n2.5\n3000000000\nnan\n-inf\n?\n3",
		prime_prompt + times(8, prime_again) + "结果为：Yes\n")
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(Fibonacci, Transcript, testing::Values(
	once("First", "9\n1", fibonacci_prompt + waiting_line + "结果为：1\n"),
	once("Tenth", "9\n10", fibonacci_prompt + waiting_line + "结果为：55\n"),
	once("Fiftieth", "9\n50", fibonacci_prompt + waiting_line + "结果为：12586269025\n"),
	once("LastExact", "9\n92", fibonacci_prompt + waiting_line + "结果为：7540113804746346429\n"),
	once("FirstWrapped", "9\n93", fibonacci_prompt + waiting_line + "结果为：-6246583658587674878\n"),
	// Worked out with a matrix power modulo 2^64 in Python.
	once("OfLargestInt", "9\n2147483647", fibonacci_prompt + waiting_line + "结果为：6798988702295324957\n"),
	// The waiting line comes only once the operand has passed.
	once("Rejections", "9\n0\n-1\n1.5\n3000000000\nnan\ninf\nn\n2",
		fibonacci_prompt + times(7, one_again) + waiting_line + "结果为：1\n")
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(CommonDivisor, Transcript, testing::Values(
	once("Plain", "11\n12 18", pair_prompt + "结果是：6\n"),
	once("WithZero", "11\n0 5", pair_prompt + "结果是：0\n"),
	once("Equal", "11\n7 7", pair_prompt + "结果是：7\n"),
	once("LargestInts", "11\n2147483647 2147483647", pair_prompt + "结果是：2147483647\n"),
	once("Rejections", "11\n-1 5\n5 -1\n1.5 3\n3 3000000000\nnan 3\n3 inf\n3 x\n4 6",
		pair_prompt + times(7, pair_again) + "结果是：2\n")
), name_of<transcript>);

INSTANTIATE_TEST_SUITE_P(CommonMultiple, Transcript, testing::Values(
	once("Plain", "12\n4 6", pair_prompt + "结果是：12\n"),
	once("WithZero", "12\n0 5", pair_prompt + "结果是：0\n"),
	once("Beyond32Bits", "12\n2147483647 2147483646", pair_prompt + "结果是：4611686011984936962\n"),
	once("Rejections", "12\n-4 6\n4 6.5\n3000000000 1\nnan nan\n-inf 1\n* 1\n3 7",
		pair_prompt + times(6, pair_again) + "结果是：21\n")
), name_of<transcript>);

// prime writes its verdict: many of them in one session, each checked
// against the reference trial division.
TEST(PrimeVerdicts, PrimeMatchesTrialDivision)
{
	std::vector<int> values;
	for (int a = 2; a <= 30000; a++)
		values.push_back(a);
	std::mt19937 random(5);
	std::uniform_int_distribution<int> large(2, 2147483647);
	for (int k = 0; k < 3000; k++)
		values.push_back(large(random));
	// Strong pseudoprimes to some bases, Carmichael numbers, the top of the
	// range and a square of a prime near it.
	for (int a : {2047, 3277, 4033, 4681, 8321, 561, 1105, 1729, 25326001, 1373653, 2147117569,
		     2147483647, 2147483646, 2147483629, 2147395600, 2147302921, 1073741827})
		values.push_back(a);
	std::string input;
	for (int a : values)
		input += "7\n" + std::to_string(a) + "\n1\n";
	input += "0\n";
	program_result r = run_program(input);
	ASSERT_EQ(r.status, 0);
	std::istringstream lines(r.output);
	std::size_t k = 0;
	for (std::string line; std::getline(lines, line);) {
		if (!line.starts_with("结果为："))
			continue;
		ASSERT_LT(k, values.size());
		EXPECT_EQ(line, reference_prime(values[k]) ? "结果为：Yes" : "结果为：No") << values[k];
		k++;
	}
	EXPECT_EQ(k, values.size());
}

// Products p * (1 + m(p - 1)) of two primes include strong pseudoprimes to
// any two of the witnesses 2, 7 and 61: a verdict that used only two of them
// would call these prime.
std::vector<int> strong_pseudoprimes_to_two_witnesses()
{
	auto power_modulo = [](std::uint64_t x, std::uint64_t e, std::uint64_t m) {
		std::uint64_t r = 1;
		for (x %= m; e != 0; e >>= 1) {
			if (e & 1)
				r = r * x % m;
			x = x * x % m;
		}
		return r;
	};
	auto strong_probable_prime = [&](std::uint64_t w, std::uint64_t n) {
		std::uint64_t d = n - 1;
		int s = 0;
		for (; d % 2 == 0; d /= 2)
			s++;
		std::uint64_t x = power_modulo(w, d, n);
		if (x == 1 || x == n - 1)
			return true;
		for (int i = 1; i < s; i++) {
			x = x * x % n;
			if (x == n - 1)
				return true;
		}
		return false;
	};
	const std::uint64_t pairs[3][2] = {{2, 7}, {2, 61}, {7, 61}};
	std::vector<int> found[3];
	for (std::uint64_t m = 2; m <= 12; m++)
		for (std::uint64_t p = 3; p * (1 + m * (p - 1)) < 2147483648u; p += 2) {
			std::uint64_t q = 1 + m * (p - 1);
			if (!reference_prime(static_cast<int>(p)) || !reference_prime(static_cast<int>(q)))
				continue;
			for (int k = 0; k < 3; k++)
				if (found[k].size() < 5 && strong_probable_prime(pairs[k][0], p * q) &&
				    strong_probable_prime(pairs[k][1], p * q))
					found[k].push_back(static_cast<int>(p * q));
		}
	std::vector<int> all;
	for (const std::vector<int>& f : found) {
		EXPECT_FALSE(f.empty()) << "no strong pseudoprime found for a pair of witnesses";
		all.insert(all.end(), f.begin(), f.end());
	}
	return all;
}

TEST(PrimeVerdicts, PrimeNeedsAllThreeWitnesses)
{
	std::vector<int> values = strong_pseudoprimes_to_two_witnesses();
	std::string input;
	std::string expected;
	for (int a : values) {
		input += "7\n" + std::to_string(a) + "\n1\n";
		expected += C + prime_prompt + "结果为：No\n" + G;
	}
	program_result r = run_program(input + "0\n");
	EXPECT_EQ(r.output, banner + expected + C);
}

} // namespace
