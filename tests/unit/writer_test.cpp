// The writer on a console of the test's own that keeps every write apart:
// no write may end inside a two-byte character, since a console that
// converts its writes keeps nothing back from one to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "editor/characters.h"
#include "streams/output.h"
#include "streams/standard_streams.h"
#include "support/fake_console.h"
#include "support/gbk.h"

namespace {

const std::vector<std::string>& writes = test_console.writes;

// What the writer holds at most at once.
constexpr std::size_t writer_buffer = output_capacity;

const std::string result_text = encode_gbk("结果为：");
const std::string prompt_text = encode_gbk("请输入两个数（第二个数请不要输入0）：");

// Whether the bytes end on a whole character.
bool ends_whole(const std::string& bytes)
{
	std::size_t i = 0;
	while (i < bytes.size())
		i += is_gbk_lead_byte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
	return i == bytes.size();
}

void check_writes(const std::string& expected)
{
	EXPECT_GT(writes.size(), 1u) << "the buffer must have gone out more than once";
	for (std::size_t i = 0; i < writes.size(); i++)
		EXPECT_TRUE(ends_whole(writes[i])) << "write " << i << " of " << writes.size() << " ends inside a character";
	EXPECT_TRUE(console_output() == expected) << "the writes together differ from what was written";
}

void start()
{
	reset_output();
	script_console({});
}

} // namespace

// A run of prompts and results three times the buffer's size, after 0 to
// 3 ASCII bytes, so that the buffer's end meets the texts at both positions
// within a character. Numbers make room for their longest form, which
// would send the buffer early; they come once, at the start.
TEST(Writer, NoWriteEndsInsideACharacter)
{
	for (std::size_t shift = 0; shift < 4; shift++) {
		start();
		write_whole(-12);
		write_real(0.125);
		std::string expected = "-120.125000" + std::string(shift, '#');
		write_text(std::string(shift, '#'));
		while (expected.size() < 3 * writer_buffer) {
			write_line(prompt_text);
			write_text(result_text);
			write_char(' ');
			expected += prompt_text + "\n" + result_text + " ";
		}
		flush_output();
		SCOPED_TRACE(shift);
		check_writes(expected);
	}
}

// A text longer than the buffer goes out in one write, after what was
// buffered before it.
TEST(Writer, TextLongerThanTheBufferGoesOutWhole)
{
	start();
	std::string longest = "#";
	while (longest.size() <= writer_buffer)
		longest += result_text;
	write_text("#");
	write_text(longest);
	write_text(result_text);
	flush_output();
	check_writes("#" + longest + result_text);
	ASSERT_EQ(writes.size(), 3u);
	EXPECT_EQ(writes[1].size(), longest.size());
}

// Numbers as "%lf" writes them, whole ones up to and past the largest
// integer type among them, both zeros, fractions and the largest double.
TEST(Writer, RealsAsPrintfWritesThem)
{
	const double values[] = {1, -1, 0, -0.0, 7, 100000, -2.5, 0.125, 1e-7, 0x1p53, 0x1p53 + 2, -0x1p53,
		0x1p63 - 1024, -(0x1p63 - 1024), 0x1p63, -0x1p63, 0x1p64, 1e300, -1e300,
		std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), 123456789.000001,
		std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
	for (double x : values) {
		start();
		write_real(x);
		flush_output();
		char expected[400];
		std::snprintf(expected, sizeof expected, "%lf", x);
		EXPECT_EQ(console_output(), expected) << "for " << x;
	}
}

// The same on many numbers of every size around the millionths, the ties
// between two of them among them (odd multiples of 2^-7 to 2^-20), and
// the subnormals.
TEST(Writer, ManyRealsAsPrintfWritesThem)
{
	std::mt19937_64 random(14);
	std::vector<double> values;
	for (int i = 0; i < 200000; i++) {
		int exponent = static_cast<int>(random() % 120) - 70;
		values.push_back(std::ldexp(static_cast<double>(random() >> 11), exponent - 53) * (i % 2 ? -1 : 1));
	}
	for (int shift = 7; shift <= 20; shift++)
		for (std::uint64_t n = 1; n < 200; n += 2)
			values.push_back(std::ldexp(static_cast<double>(n + (std::uint64_t{1} << 30)), -shift));
	for (double near : {0x1p43, 0x1p44, 0.5e-6, 1.5e-6, 0x1p-1022, 0x1p-1074}) {
		double x = std::nextafter(near, 0);
		for (int i = 0; i < 1000; i++, x = std::nextafter(x, 1e300))
			values.push_back(x);
	}
	start();
	std::string expected;
	for (double x : values) {
		write_real(x);
		write_char(' ');
		char text[400];
		std::snprintf(text, sizeof text, "%lf ", x);
		expected += text;
	}
	flush_output();
	std::string written = console_output();
	ASSERT_EQ(written.size(), expected.size());
	for (std::size_t at = 0; at < written.size(); at = expected.find(' ', at) + 1)
		ASSERT_EQ(written.substr(at, expected.find(' ', at) - at), expected.substr(at, expected.find(' ', at) - at));
}
