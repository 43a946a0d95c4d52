// The writer on a console of the test's own that keeps every write apart:
// no write may end inside a two-byte character, since a console that
// converts its writes keeps nothing back from one to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "characters.h"
#include "output.h"
#include "standard_streams.h"

namespace {

std::vector<std::string> writes;

// What the writer holds at most at once.
constexpr std::size_t writer_buffer = 1 << 16;

// "结果为：" and "请输入两个数（第二个数请不要输入0）：" in GBK.
const std::string result_text = "\xbd\xe1\xb9\xfb\xce\xaa\xa3\xba";
const std::string prompt_text =
	"\xc7\xeb\xca\xe4\xc8\xeb\xc1\xbd\xb8\xf6\xca\xfd\xa3\xa8\xb5\xda\xb6\xfe\xb8\xf6\xca\xfd"
	"\xc7\xeb\xb2\xbb\xd2\xaa\xca\xe4\xc8\xeb" "0" "\xa3\xa9\xa3\xba";

} // namespace

void prepare_console()
{
}

std::size_t read_console(char*, std::size_t)
{
	return 0;
}

int write_console(const char* data, std::size_t size)
{
	writes.emplace_back(data, size);
	return 0;
}

namespace {

// Whether the bytes end on a whole character.
bool ends_whole(const std::string& bytes)
{
	std::size_t i = 0;
	while (i < bytes.size())
		i += is_gbk_lead_byte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
	return i == bytes.size();
}

std::string joined()
{
	std::string all;
	for (const std::string& w : writes)
		all += w;
	return all;
}

void check_writes(const std::string& expected)
{
	EXPECT_GT(writes.size(), 1u) << "the buffer must have gone out more than once";
	for (std::size_t i = 0; i < writes.size(); i++)
		EXPECT_TRUE(ends_whole(writes[i])) << "write " << i << " of " << writes.size() << " ends inside a character";
	EXPECT_TRUE(joined() == expected) << "the writes together differ from what was written";
}

void start()
{
	reset_output();
	writes.clear();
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
