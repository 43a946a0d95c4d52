// The conversion for C++ libraries without floating-point from_chars
// (fast_float for decimal numbers; hexadecimal numbers by hand) against
// from_chars, on numbers as a person types them, on the edges of the range
// and on numbers of many digits.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numbers/decimal_conversion.h"
#include "unit/same_double.h"

namespace {

struct converted {
	bool ok;
	double x;
	std::ptrdiff_t length;
};

converted without_from_chars(const std::string& text, bool hex)
{
	double x = 0;
	const char* stop = nullptr;
	bool ok = to_double_without_from_chars(text.data(), text.data() + text.size(), hex, x, stop);
	return {ok, x, ok ? stop - text.data() : 0};
}

converted by_from_chars(const std::string& text, bool hex)
{
	double x = 0;
	auto r = std::from_chars(text.data(), text.data() + text.size(), x,
		hex ? std::chars_format::hex : std::chars_format::general);
	bool ok = r.ec == std::errc();
	return {ok, x, ok ? r.ptr - text.data() : 0};
}

void expect_same(const std::string& text, bool hex = false)
{
	converted a = without_from_chars(text, hex);
	converted b = by_from_chars(text, hex);
	ASSERT_EQ(a.ok, b.ok) << text;
	if (!a.ok)
		return;
	EXPECT_EQ(a.length, b.length) << text;
	EXPECT_TRUE(same_double(a.x, b.x)) << text << ": " << a.x << " against " << b.x;
}

std::string random_digits(std::mt19937_64& random, int count)
{
	std::string s;
	for (int i = 0; i < count; i++)
		s += static_cast<char>('0' + random() % 10);
	return s;
}

TEST(DecimalWithoutFromChars, EdgesOfTheFastPathAndOfTheRange)
{
	for (const char* text : {"0", "0.0", "5.", ".5", "1e22", "1e23", "9007199254740993", "999999999999999",
		     "9999999999999999", "123456789012345e-22", "123456789012345e-23", "0.000000000000000000001",
		     "1e308", "1e309", "2.5e-324", "2e-324", "4.9406564584124654e-324", "2.2250738585072011e-308",
		     "1.7976931348623157e308", "1.7976931348623159e308", "7e", "7e+", "7e-x", "7.5e+3q", "0x10",
		     "00000000000000000000001.5", "1.00000000000000000000000001", "8.589973e9", "0.1e-999999"})
		expect_same(text);
}

// Beyond the range either way, the subnormals, numbers just below and just
// above half the smallest of them, and the edges of the normal numbers.
TEST(DecimalWithoutFromChars, OverflowUnderflowAndSubnormals)
{
	for (const char* text : {"1e400", "1e-400", "4.9e-324", "5e-324", "2.4703282292062327e-324",
		     "2.4703282292062328e-324", "7.4109846876186982e-324", "2.2250738585072009e-308",
		     "2.2250738585072014e-308", "1.7976931348623158e308", "179769313486231580793728971405301e276",
		     "0e400", "0.000e-400", "1e99999999999999999999", "1e-99999999999999999999"})
		expect_same(text);
}

// k * 2^-n written out exactly, as "digits e-n": the digits of k * 5^n.
std::string exact_binary_fraction(long long k, int n)
{
	std::string digits = std::to_string(k);
	for (int i = 0; i < n; i++) {
		int carry = 0;
		for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
			int v = (*d - '0') * 5 + carry;
			*d = static_cast<char>('0' + v % 10);
			carry = v / 10;
		}
		if (carry > 0)
			digits.insert(digits.begin(), static_cast<char>('0' + carry));
	}
	return digits + "e-" + std::to_string(n);
}

// The same number with one more digit, a 1, at its end: just above it.
std::string just_above(const std::string& exact)
{
	std::size_t e = exact.find('e');
	return exact.substr(0, e) + "1e-" + std::to_string(std::stoi(exact.substr(e + 2)) + 1);
}

// More digits than from_chars' fast paths take and than a double holds:
// ties, and ties broken only by a digit far behind them, among them the
// ties at the smallest subnormals, exactly half of one (rounding to
// zero, an underflow), 1.5 and 2.5 of them (rounding to even).
TEST(DecimalWithoutFromChars, NumbersOfManyDigits)
{
	std::mt19937_64 random(800);
	std::string zeros(1000, '0');
	std::vector<std::string> texts = {random_digits(random, 800) + "e-750", "0." + random_digits(random, 800),
		"0." + random_digits(random, 800) + "e-300", "0.1" + zeros + "1", "0.1" + zeros,
		"9007199254740993." + zeros + "1", "9007199254740993" + zeros + "e-1000", "4503599627370496.5" + zeros,
		"4503599627370496.5" + zeros + "1", "1" + zeros + "e-1300", "0." + zeros + "2e1000"};
	for (int k : {1, 3, 5}) {
		texts.push_back(exact_binary_fraction(k, 1075));
		texts.push_back(just_above(exact_binary_fraction(k, 1075)));
	}
	// Halfway between the largest subnormal and the smallest normal, which
	// is even.
	texts.push_back(exact_binary_fraction((1LL << 53) - 1, 1075));
	for (const std::string& text : texts)
		expect_same(text);
}

TEST(DecimalWithoutFromChars, MatchesFromCharsOnManyNumbers)
{
	std::mt19937_64 random(2026);
	for (int i = 0; i < 200000; i++) {
		std::string text = random_digits(random, 1 + static_cast<int>(random() % 12));
		if (random() % 4 != 0) {
			text += '.';
			text += random_digits(random, static_cast<int>(random() % 12));
		}
		if (random() % 3 == 0) {
			text += random() % 2 ? "e-" : "e";
			text += std::to_string(random() % 40);
		}
		expect_same(text);
	}
}

TEST(HexadecimalWithoutFromChars, MatchesFromChars)
{
	std::mt19937_64 random(7);
	const char hex_digits[] = "0123456789abcdef";
	for (int i = 0; i < 20000; i++) {
		std::string text = "0.";
		for (int n = 1 + static_cast<int>(random() % 20); n > 0; n--)
			text += hex_digits[random() % 16];
		text += 'p';
		text += std::to_string(static_cast<long long>(random() % 2200) - 1100);
		expect_same(text, true);
	}
}

// Halfway between two doubles in the digits kept, with a non-zero digit
// further on that only the dropped digits hold: it rounds up, not to even.
TEST(HexadecimalWithoutFromChars, TiesDecidedByDigitsBeyondTheKept)
{
	for (const char* text : {"0.100000000000008p4", "0.100000000000018p4", "0.10000000000000800000001p4",
		     "0.10000000000001800000000p4", "0.1000000000000080000000000000000001p4",
		     "0.180000000000000000001p-1073", "0.fffffffffffff80000001p-8", "0.fffffffffffff800000000p-8"})
		expect_same(text, true);
}

} // namespace
