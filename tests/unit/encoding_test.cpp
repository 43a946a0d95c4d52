// The conversion of a UTF-8 terminal's text to GBK: what GBK cannot hold,
// and each maximal subpart of an ill-formed sequence, is one '?', as the
// line editor reads them. And the program's GBK text on a terminal: a
// character's second byte may look like ASCII, and stays with its first.
#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

#include "editor/encoding.h"
#include "support/named_cases.h"

namespace {

struct conversion_case {
	const char* name;
	std::string utf8;
	std::string gbk;
	// The program's text to a UTF-8 terminal, rather than the terminal's.
	bool from_gbk = false;
};

// Under a UTF-8 locale, for the line editor's characters.
class Conversion : public testing::TestWithParam<conversion_case> {
protected:
	void SetUp() override
	{
		if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
			GTEST_SKIP() << "no C.UTF-8 locale";
		bool from_gbk = GetParam().from_gbk;
		if (!open_converter(converter, from_gbk ? "UTF-8" : "GBK", from_gbk ? "GBK" : "UTF-8"))
			GTEST_SKIP() << "no conversion between UTF-8 and GBK";
	}
	void TearDown() override
	{
		if (converter.cd != reinterpret_cast<iconv_t>(-1))
			iconv_close(converter.cd);
		std::setlocale(LC_CTYPE, "C");
	}
	text_converter converter;
};

TEST_P(Conversion, Converts)
{
	const conversion_case& c = GetParam();
	std::string out;
	convert(converter, c.from_gbk ? c.gbk : c.utf8, out);
	EXPECT_EQ(out, c.from_gbk ? c.utf8 : c.gbk);
}

INSTANTIATE_TEST_SUITE_P(Core, Conversion, testing::Values(
	conversion_case{"Chinese", "1\xe4\xbd\xa0", "1\xc4\xe3"},
	conversion_case{"NoGbkForm", "1\xf0\x9f\x98\x80" "2", "1?2"},
	conversion_case{"Surrogate", "\xed\xa0\x80", "???"},
	conversion_case{"PastTheLastCodePoint", "\xf4\x90\x80\x80", "????"},
	conversion_case{"Overlong", "1\xc0\xaf" "2", "1??2"},
	conversion_case{"CutOffBeforeAscii", "\xe4\xbd" "5", "?5"},
	conversion_case{"CutOffAtTheEnd", "5\xe4\xbd", "5?"},
	conversion_case{"TheStandardsExample", "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64", "a???b?c??d"},
	conversion_case{"GbkNumbersBetweenCharacters", "\xe7\xbb\x93" "12 3" "\xe6\x9e\x9c", "\xbd\xe1" "12 3" "\xb9\xfb", true},
	conversion_case{"GbkSecondByteLikeAscii", "\xe4\xb8\x82" "1", "\x81\x40" "1", true},
	conversion_case{"GbkTwoWithSecondBytesLikeAscii", "\xe4\xb8\x82\xe4\xb8\x82", "\x81\x40\x81\x40", true},
	conversion_case{"GbkFirstByteBeforeABlank", "1?2", "1\x81 2", true},
	conversion_case{"GbkCutOffAtTheEnd", "5?", "5\xc4", true}
), name_of<conversion_case>);

// The program's GBK text on a terminal whose encoding has no Chinese
// (Latin-1): each character it lacks is one '?', its two bytes together.
TEST(FromGbk, EachCharacterTheTargetLacksIsOneQuestionMark)
{
	text_converter converter;
	if (!open_converter(converter, "ISO-8859-1", "GBK"))
		GTEST_SKIP() << "no conversion from GBK to Latin-1";
	std::string out;
	convert(converter, "\xbd\xe1\xb9\xfb\xce\xaa\xa3\xba" "3", out); // 结果为：3
	iconv_close(converter.cd);
	EXPECT_EQ(out, "????3");
}

} // namespace
