// The reader on a console of the test's own: each read hands over exactly
// the bytes the test chose, so that tokens fall across reads and across the
// end of the reader's buffer the same way on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "streams/input.h"
#include "streams/standard_streams.h"
#include "support/fake_console.h"

namespace {

// What the reader holds at most at once.
constexpr std::size_t reader_buffer = input_capacity;

void start(const std::vector<std::string>& reads)
{
	reset_input();
	reset_output();
	script_console(reads);
}

std::string number_text(double x)
{
	if (std::isnan(x))
		return std::signbit(x) ? "-nan" : "nan";
	char text[64];
	return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

std::string separator_text(int c)
{
	if ((c >= ' ' && c < 0x7f) || c == '\n')
		return std::string(1, static_cast<char>(c));
	char text[8];
	std::snprintf(text, sizeof text, "<%02x>", c);
	return text;
}

// Reads numbers and their separators as a list is read, to the end, and
// tells what came: numbers, separators, "?" for what was no number.
std::string trace(const std::vector<std::string>& reads, bool whole = false)
{
	start(reads);
	std::string seen;
	for (int steps = 0; steps < 1'000'000; steps++) {
		read_status r = read_status::end_of_input;
		if (whole) {
			long long v = 0;
			r = read_whole(v);
			if (r == read_status::number)
				seen += std::to_string(v);
		} else {
			double x = 0;
			r = read_real(x);
			if (r == read_status::number)
				seen += number_text(x);
		}
		if (r == read_status::end_of_input)
			break;
		if (r == read_status::not_number) {
			seen += "? ";
			continue;
		}
		int c = read_separator();
		if (c == -1)
			break;
		seen += separator_text(c);
	}
	EXPECT_EQ(test_console.empty_reads, 1) << "the end of input must be read once";
	return seen;
}

// `before`, n times `c`, `after`.
std::string spelled(const char* before, std::size_t n, char c, const char* after)
{
	std::string s = before;
	s.append(n, c);
	return s += after;
}

struct token_case {
	const char* name;
	std::string text;
	std::string trace;
	bool whole;
};

void PrintTo(const token_case& t, std::ostream* os)
{
	*os << t.name;
}

std::string name_of(const testing::TestParamInfo<token_case>& info)
{
	return info.param.name;
}

class Token : public testing::TestWithParam<token_case> {};

// A read may end after any byte, inside a number's exponent or a
// character's two bytes: the reader takes the bytes as if they came at once.
TEST_P(Token, SplitAtEveryPosition)
{
	const token_case& t = GetParam();
	ASSERT_EQ(trace({t.text}, t.whole), t.trace);
	for (std::size_t k = 1; k < t.text.size(); k++)
		EXPECT_EQ(trace({t.text.substr(0, k), t.text.substr(k)}, t.whole), t.trace) << "split after " << k;
}

// The reader's buffer ends after any byte of the token.
TEST_P(Token, AcrossTheBufferEnd)
{
	const token_case& t = GetParam();
	std::vector<std::size_t> ends = {1, 2, 3, t.text.size() / 2, t.text.size() - 1};
	if (t.text.size() < 100)
		for (std::size_t k = 4; k + 1 < t.text.size(); k++)
			ends.push_back(k);
	for (std::size_t k : ends) {
		std::string padded = spelled("", reader_buffer - std::min(k, reader_buffer), ' ', t.text.c_str());
		EXPECT_EQ(trace({padded}, t.whole), t.trace) << k << " bytes in the first buffer";
	}
}

// "、" is A1 A2, "１" A3 B1, "２" A3 B2, "．" A3 AE, the ideographic space
// A1 A1.
INSTANTIATE_TEST_SUITE_P(Reader, Token, testing::Values(
	token_case{"ExponentWithSign", "-1.25e+2 7\n", "-125 7\n", false},
	token_case{"Hexadecimal", "0x1.8p1,7", "3,7", false},
	token_case{"Infinity", "-infinity 7", "-inf 7", false},
	token_case{"NaNWithText", "-nan(x_1)7", "-nan7", false},
	token_case{"FullWidthDigits", "\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB5\xA1\xA1\x37\n", "12.5 7\n", false},
	token_case{"TwoByteSeparator", "12\xA1\xA2\x35\r\n", "12<a1>5\n", false},
	token_case{"ExponentLetterStays", "1e\n", "1e", false},
	token_case{"LongNaNText", spelled("nan(", 5000, 'a', ") 7"), "nan 7", false},
	token_case{"LongDigits", spelled("1", 3000, '0', "e-3000 7"), "1 7", false},
	token_case{"WholeNumber", "-123456789012 7\n", "-123456789012 7\n", true},
	token_case{"WholeNearItsLimits", "9223372036854775806 -9223372036854775807\n", "9223372036854775806 -9223372036854775807\n", true},
	token_case{"WholeBeyondRange", "99999999999999999999\xA1\xA2\x37", "9223372036854775807<a1>7", true}
), name_of);

// Tokens longer than the reader's buffer, a NaN text that fills it to its
// last byte, and one that is never closed: read to their end, without
// waiting for input that cannot come.
TEST(Reader, TokensLongerThanTheBuffer)
{
	std::string digits = spelled("0.", 200'000, '3', " 7");
	EXPECT_EQ(trace({digits}), "0.3333333333333333 7");
	std::string zeros = spelled("1", 200'000, '0', "e-200000\n");
	EXPECT_EQ(trace({zeros}), "1\n");
	std::string filling = spelled("nan(", reader_buffer - 5, 'a', ")");
	EXPECT_EQ(trace({filling.substr(0, reader_buffer - 1), filling.substr(reader_buffer - 1)}), "nan");
	std::string unclosed = spelled("nan(", 200'000, 'a', "");
	EXPECT_EQ(trace({unclosed}), "nan(? ");
}

} // namespace
