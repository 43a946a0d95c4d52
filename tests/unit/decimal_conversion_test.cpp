// The conversion for C++ libraries without floating-point from_chars
// (strtod with a fast path for short decimal numbers; hexadecimal numbers
// by hand) against from_chars, on numbers as a person types them and on
// the edges of the fast path and of the range.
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
